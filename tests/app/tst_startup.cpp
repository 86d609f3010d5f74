#include <stdexcept>

#include <QApplication>
#include <QLabel>
#include <QDate>
#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

#include "app/CommandLine.h"
#include "app/Places.h"
#include "app/Splash.h"
#include "app/Startup.h"
#include "data/DataModule.h"
#include "data/Schema.h"
#include "toolkit/db/Connection.h"
#include "toolkit/db/Statement.h"
#include "toolkit/db/StoreError.h"
#include "support/RecordingMessageService.h"
#include "toolkit/widgets/HtmlViewer.h"
#include "toolkit/widgets/PageControl.h"
#include "ui/main/DataEntry.h"
#include "support/TestFiles.h"

class TestStartup : public QObject
{
    Q_OBJECT

private slots:
    void connectionStringNamesTheFileBesideTheProgram();
    void connectionStringQuotesANameItWouldCut_data();
    void connectionStringQuotesANameItWouldCut();
    void startsOnEmptyDatabaseInFolderWithBlanks();
    void failuresSayWhatIsWrong_data();
    void failuresSayWhatIsWrong();
    void splashShowsSingleComputerPicture();
    void olderOrNewerFileIsUpgradedOrRefused_data();
    void olderOrNewerFileIsUpgradedOrRefused();

    void placesOfEachBuild_data();
    void placesOfEachBuild();
    void firstStartOffersTheDataFolder_data();
    void firstStartOffersTheDataFolder();
    void secondStartOpensWithoutAsking();
    void chosenFileIsCheckedLikeTheDefault();
    void unmakeableDataFolderIsReported();
    void helpComesFromThePlacesFolder();

    void helpAndVersionNeedNothingElse();
    void databaseOptionTakesOneFile();

    void serverIsChosenByOptionThenFile_data();
    void serverIsChosenByOptionThenFile();
    void connectionFileHoldsOneUri_data();
    void connectionFileHoldsOneUri();
    void connectOptionTakesOneUri();
    void serverConnectionStringKeepsTheUriWhole();

private:
    QString makeDatabase(const QString& folder, const QString& password, const QString& extraSql = {});
};

QString TestStartup::makeDatabase(const QString& folder, const QString& password, const QString& extraSql)
{
    QDir().mkpath(folder);
    const QString path = folder + QStringLiteral("/Vornadel.mdb");
    Connection c = Connection::create(path, password);
    createSchema(c);
    fillLists(c);
    if (!extraSql.isEmpty())
        c.exec(extraSql);
    return path;
}

void TestStartup::connectionStringNamesTheFileBesideTheProgram()
{
    const Places places = programPlaces(Layout::BuildFolder, QStringLiteral("/opt/my programs/vornadel"), {}, {});
    const QString cs = ConnectionString(places.database);
    QCOMPARE(cs, QStringLiteral("Provider=SQLCipher;User ID=Admin;Data Source=/opt/my programs/vornadel/Vornadel.mdb;"
                                "Mode=Share Deny None;Database Password=\"ZeKRW\";"));
    const ConnectionParams p = ConnectionParams::parse(cs);
    QCOMPARE(p.dataSource, QStringLiteral("/opt/my programs/vornadel/Vornadel.mdb"));
    QCOMPARE(p.password, QStringLiteral("ZeKRW"));
    QCOMPARE(p.userId, QStringLiteral("Admin"));
}

void TestStartup::connectionStringQuotesANameItWouldCut_data()
{
    QTest::addColumn<QString>("file");
    QTest::newRow("semicolon") << QStringLiteral("/home/a;Mode=Read/Vornadel.mdb");
    QTest::newRow("quote") << QStringLiteral("/home/the \"best\" clients.mdb");
    QTest::newRow("blank at the end") << QStringLiteral("/home/sales/old ");
    QTest::newRow("equals sign") << QStringLiteral("/home/a=b/Vornadel.mdb");
}

void TestStartup::connectionStringQuotesANameItWouldCut()
{
    QFETCH(QString, file);
    const ConnectionParams p = ConnectionParams::parse(ConnectionString(file));
    QCOMPARE(p.dataSource, file);
    QCOMPARE(p.password, QStringLiteral("ZeKRW"));
    QCOMPARE(p.mode, QStringLiteral("Share Deny None"));
}

void TestStartup::startsOnEmptyDatabaseInFolderWithBlanks()
{
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("sales tools/Vornadel Lite"));
    makeDatabase(folder, QStringLiteral("ZeKRW"));
    const QString elsewhere = QDir::currentPath();
    Program program(QDir(folder).filePath(QStringLiteral("Vornadel.mdb")));
    QCOMPARE(QDir::currentPath(), elsewhere);
    QCOMPARE(program.forms.DataEntryForm->windowTitle(), QStringLiteral("Vornadel Lite"));
    QCOMPARE(program.forms.DataEntryForm->MainDataEntry->currentIndex(), 0);
    QVERIFY(program.forms.Retail);
    QVERIFY(program.forms.PickDateForm);
    const TMainDataModule& dm = *program.forms.MainDataModule;
    for (Dataset* d : dm.sharedDatasets())
        QVERIFY2(d->isActive(), qPrintable(d->name()));
    for (Dataset* d : {dm.CompaniesTable, dm.ProjectsDetail, dm.SubProjectsDetail, dm.PeopleCompanyDet, dm.SubProjectHistoryQ})
        QVERIFY2(d->isEmpty(), qPrintable(d->name()));
}

void TestStartup::failuresSayWhatIsWrong_data()
{
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("damage");
    QTest::addColumn<QString>("expected");
    QTest::newRow("no file") << QString() << QString() << QStringLiteral("Could not find file");
    QTest::newRow("wrong password") << QStringLiteral("secret") << QString() << QStringLiteral("Not a valid password");
    QTest::newRow("missing column") << QStringLiteral("ZeKRW")
                                    << QStringLiteral("DROP TABLE SubProjects; CREATE TABLE SubProjects (SubProjectID INTEGER "
                                                      "PRIMARY KEY AUTOINCREMENT, SubProjectTypeID INTEGER, ProjectID INTEGER, "
                                                      "SizeID INTEGER, Name VARCHAR(255), Comments VARCHAR(512))")
                                    << QStringLiteral("'Code' is missing from the table 'SubProjects'");
    QTest::newRow("missing table") << QStringLiteral("ZeKRW") << QStringLiteral("DROP TABLE QuestionsMain")
                                   << QStringLiteral("'QuestionsMain'");
}

void TestStartup::failuresSayWhatIsWrong()
{
    QFETCH(QString, password);
    QFETCH(QString, damage);
    QFETCH(QString, expected);
    QTemporaryDir dir;
    if (!password.isEmpty())
        makeDatabase(dir.path(), password, damage);
    try {
        Program program(dir.filePath(QStringLiteral("Vornadel.mdb")));
        QFAIL("start-up should fail");
    } catch (const StoreError& e) {
        QVERIFY2(e.text().contains(expected), qPrintable(e.text()));
        QCOMPARE(e.kind() == StoreError::Kind::WrongKey, password == u"secret");
    }
}

void TestStartup::olderOrNewerFileIsUpgradedOrRefused_data()
{
    QTest::addColumn<int>("fileVersion");
    QTest::addColumn<bool>("stepFails");
    QTest::addColumn<int>("result");
    QTest::addColumn<QString>("told");
    QTest::newRow("older file") << 0 << false << 7 << QStringLiteral("was upgraded from version 0 to 1");
    QTest::newRow("newer file") << 2 << false << 1 << QStringLiteral("made by a newer version of Vornadel Lite");
    QTest::newRow("failing upgrade") << 0 << true << 1 << QStringLiteral("and is left as it was: no room for notes");
}

void TestStartup::olderOrNewerFileIsUpgradedOrRefused()
{
    QFETCH(int, fileVersion);
    QFETCH(bool, stepFails);
    QFETCH(int, result);
    QFETCH(QString, told);
    QTemporaryDir dir;
    const QString path = makeDatabase(dir.path(), QStringLiteral("ZeKRW"));
    Connection(ConnectionString(path)).setSchemaVersion(fileVersion);
    const QByteArray before = [&] {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }();
    const UpgradeSteps steps{[stepFails](Connection& c) {
        c.exec(QStringLiteral("CREATE TABLE Notes (NoteID INTEGER PRIMARY KEY, Body VARCHAR(255))"));
        if (stepFails)
            throw StoreError(StoreError::Kind::DiskFull, QStringLiteral("no room for notes"));
    }};
    RecordingMessageService messages;

    Places places;
    places.database = path;
    QStringList tablesSeen;
    const int code = startProgram(places, [&](Program& program) {
        Statement tables(*program.forms.MainDataModule->MainADOConnection(), QStringLiteral("SELECT name FROM sqlite_master WHERE name = 'Notes'"));
        while (tables.step())
            tablesSeen.append(tables.text(0));
        return 7;
    }, steps);

    QCOMPARE(code, result);
    QCOMPARE(messages.entries().size(), 1);
    const RecordingMessageService::Entry& message = messages.entries().constFirst();
    QCOMPARE(message.type, result == 7 ? MessageService::Type::Information : MessageService::Type::Error);
    QVERIFY2(message.text.contains(told), qPrintable(message.text));
    if (result == 7) {
        QCOMPARE(tablesSeen, QStringList{QStringLiteral("Notes")});
        QCOMPARE(Connection(ConnectionString(path)).schemaVersion(), 1);
    } else {
        QFile after(path);
        QVERIFY(after.open(QIODevice::ReadOnly));
        QCOMPARE(after.readAll(), before);
    }
    // A copy is made only of a file that the program upgrades.
    const QString copy = dir.filePath(QStringLiteral("Vornadel (version 0, before upgrade).mdb"));
    QCOMPARE(QFileInfo::exists(copy), fileVersion == 0);
}

void TestStartup::splashShowsSingleComputerPicture()
{
    TSplashForm splash;
    QCOMPARE(splash.size(), QSize(400, 300));
    QCOMPARE(splash.PCVNbmp->pixmap().size(), QSize(400, 300));
    QVERIFY(splash.PCVNbmp->pixmap().toImage() != splash.NETVNbmp->pixmap().toImage());
}

void TestStartup::placesOfEachBuild_data()
{
    QTest::addColumn<Layout>("layout");
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<QString>("database");
    QTest::addColumn<bool>("offer");
    QTest::addColumn<QString>("help");
    const QString chosen = QStringLiteral("/srv/other/Old Sales.mdb");
    QTest::newRow("build folder") << Layout::BuildFolder << QString() << QStringLiteral("/opt/v/bin/Vornadel.mdb")
                                  << false << QStringLiteral("/opt/v/bin/help");
    QTest::newRow("package") << Layout::Package << QString()
                             << QStringLiteral("/home/u/.local/share/Vornadel/Vornadel.mdb") << true << QStringLiteral("/opt/v/share/vornadel/help");
    QTest::newRow("build folder, chosen file") << Layout::BuildFolder << chosen << chosen << false
                                               << QStringLiteral("/opt/v/bin/help");
    QTest::newRow("package, chosen file") << Layout::Package << chosen << chosen << false
                                          << QStringLiteral("/opt/v/share/vornadel/help");
}

void TestStartup::placesOfEachBuild()
{
    QFETCH(Layout, layout);
    QFETCH(QString, chosen);
    const Places places =
        programPlaces(layout, QStringLiteral("/opt/v/bin"), QStringLiteral("/home/u/.local/share/Vornadel"), chosen);
    QTEST(places.database, "database");
    QTEST(places.offerNewDatabase, "offer");
    QTEST(places.helpFolder, "help");
}

void TestStartup::firstStartOffersTheDataFolder_data()
{
    QTest::addColumn<QList<int>>("answers");
    QTest::addColumn<bool>("started");
    QTest::addColumn<int>("companies");
    QTest::newRow("new empty database") << QList<int>{0} << true << 0;
    QTest::newRow("sample database") << QList<int>{1} << true << 8;
    QTest::newRow("quit") << QList<int>{2} << false << 0;
    QTest::newRow("box closed") << QList<int>{} << false << 0;
}

void TestStartup::firstStartOffersTheDataFolder()
{
    QFETCH(QList<int>, answers);
    QFETCH(bool, started);
    QFETCH(int, companies);
    QTemporaryDir home;
    const QString dataFolder = home.filePath(QStringLiteral(".local/share/Vornadel"));
    const Places places = programPlaces(Layout::Package, home.filePath(QStringLiteral("usr/bin")), dataFolder, {});
    RecordingMessageService messages;
    for (int answer : answers)
        messages.answerChoice(answer);

    int companiesSeen = -1;
    const int result = startProgram(places, [&](Program& program) {
        companiesSeen = program.forms.MainDataModule->CompaniesTable->recordCount();
        return 7;
    });

    QCOMPARE(messages.entries().size(), 1);
    const RecordingMessageService::Entry& offer = messages.entries().constFirst();
    QCOMPARE(offer.kind, RecordingMessageService::Kind::Choice);
    QVERIFY2(offer.text.contains(places.database), qPrintable(offer.text));
    QCOMPARE(offer.choices, (QStringList{QStringLiteral("New Empty Database"), QStringLiteral("Sample Database"),
                                         QStringLiteral("Quit")}));
    QCOMPARE(result, started ? 7 : 0);
    QCOMPARE(QFileInfo::exists(places.database), started);
    if (started) {
        QCOMPARE(companiesSeen, companies);
        // Only the finished file is left in the data folder, and the day's copy of it.
        QCOMPARE(QDir(dataFolder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 (QStringList{QStringLiteral("Backups"), QStringLiteral("Vornadel.mdb")}));
        QCOMPARE(QDir(dataFolder + QStringLiteral("/Backups")).entryList(QDir::Files),
                 QStringList{QStringLiteral("Vornadel %1.mdb").arg(QDate::currentDate().toString(u"yyyy-MM-dd"))});
    } else {
        QCOMPARE(companiesSeen, -1);
        QVERIFY(!QFileInfo::exists(dataFolder));
    }
}

void TestStartup::secondStartOpensWithoutAsking()
{
    QTemporaryDir home;
    const QString dataFolder = home.filePath(QStringLiteral("data"));
    const Places places = programPlaces(Layout::Package, home.path(), dataFolder, {});
    RecordingMessageService messages;
    messages.answerChoice(1);
    QCOMPARE(startProgram(places, [](Program&) { return 0; }), 0);
    messages.clear();

    int companies = -1;
    QCOMPARE(startProgram(places, [&](Program& program) {
                 companies = program.forms.MainDataModule->CompaniesTable->recordCount();
                 return 0;
             }),
             0);
    QCOMPARE(messages.texts(), QStringList());
    QCOMPARE(companies, 8);
}

void TestStartup::chosenFileIsCheckedLikeTheDefault()
{
    QTemporaryDir home;
    const QString dataFolder = home.filePath(QStringLiteral("data"));
    const QString missing = home.filePath(QStringLiteral("elsewhere/Old Sales.mdb"));
    RecordingMessageService messages;
    bool ran = false;
    const int result = startProgram(programPlaces(Layout::Package, home.path(), dataFolder, missing), [&](Program&) {
        ran = true;
        return 0;
    });
    QCOMPARE(result, 1);
    QVERIFY(!ran);
    QCOMPARE(messages.entries().size(), 1);
    QCOMPARE(messages.entries().constFirst().type, MessageService::Type::Error);
    QCOMPARE(messages.entries().constFirst().text, QStringLiteral("Could not find file '%1'.").arg(missing));
    QVERIFY(!QFileInfo::exists(dataFolder));
    QVERIFY(!QFileInfo::exists(home.filePath(QStringLiteral("elsewhere"))));

    const QString chosen = makeDatabase(home.filePath(QStringLiteral("a;b")), QStringLiteral("ZeKRW"),
                                        QStringLiteral("INSERT INTO Companies (Name) VALUES ('Chosen')"));
    messages.clear();
    QString company;
    QCOMPARE(startProgram(programPlaces(Layout::BuildFolder, home.path(), {}, chosen), [&](Program& program) {
                 company = program.forms.MainDataModule->CompaniesTable->value(QStringLiteral("Name")).toString();
                 return 0;
             }),
             0);
    QCOMPARE(messages.texts(), QStringList());
    QCOMPARE(company, QStringLiteral("Chosen"));
}

void TestStartup::unmakeableDataFolderIsReported()
{
    QTemporaryDir home;
    QFile blocker(home.filePath(QStringLiteral("share")));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const QString dataFolder = home.filePath(QStringLiteral("share/Vornadel"));
    const Places places = programPlaces(Layout::Package, home.path(), dataFolder, {});
    RecordingMessageService messages;
    messages.answerChoice(0);
    QCOMPARE(startProgram(places, [](Program&) { return 0; }), 1);
    QCOMPARE(messages.entries().size(), 2);
    QCOMPARE(messages.entries().at(1).type, MessageService::Type::Error);
    QVERIFY2(messages.entries().at(1).text.contains(dataFolder),
             qPrintable(messages.entries().at(1).text));
    QCOMPARE(QFileInfo(blocker.fileName()).size(), 0);
}

void TestStartup::helpComesFromThePlacesFolder()
{
    QTemporaryDir root;
    makeDatabase(root.filePath(QStringLiteral("usr/bin")), QStringLiteral("ZeKRW"));
    const QString help = root.filePath(QStringLiteral("usr/share/vornadel/help/Help.htm"));
    QVERIFY(QDir().mkpath(QFileInfo(help).path()));
    QVERIFY(writeFile(help, "<html><body><p>The packaged guide.</p></body></html>"));

    const Places places = programPlaces(Layout::Package, root.filePath(QStringLiteral("usr/bin")), {},
                                        root.filePath(QStringLiteral("usr/bin/Vornadel.mdb")));
    QString shown;
    QCOMPARE(startProgram(places, [&](Program& program) {
                 program.forms.DataEntryForm->show();
                 shown = program.forms.DataEntryForm->WebBrowser1->toPlainText();
                 return 0;
             }),
             0);
    QVERIFY2(shown.contains(QStringLiteral("The packaged guide.")), qPrintable(shown));
}

void TestStartup::helpAndVersionNeedNothingElse()
{
    const QString help = informationAsked({QStringLiteral("/usr/bin/vornadel"), QStringLiteral("--help")});
    QVERIFY2(help.startsWith(QStringLiteral("Usage: vornadel [options]")), qPrintable(help));
    QVERIFY2(help.contains(QStringLiteral("--database <FILE>")), qPrintable(help));
    // The toolkit's own options are not yet taken out when this is asked.
    QCOMPARE(informationAsked({QStringLiteral("vornadel"), QStringLiteral("-platform"), QStringLiteral("offscreen"),
                               QStringLiteral("--version")}),
             QStringLiteral("Vornadel Lite 1.0\n"));
    QCOMPARE(informationAsked({QStringLiteral("vornadel"), QStringLiteral("--database"), QStringLiteral("x.mdb")}),
             QString());
}

void TestStartup::databaseOptionTakesOneFile()
{
    QCOMPARE(chosenDatabase({QStringLiteral("vornadel")}), QString());
    const QStringList relative{QStringLiteral("vornadel"), QStringLiteral("--database"), QStringLiteral("sales/Old.mdb")};
    QCOMPARE(chosenDatabase(relative),
             QDir::current().absoluteFilePath(QStringLiteral("sales/Old.mdb")));
    QCOMPARE(chosenDatabase({QStringLiteral("vornadel"), QStringLiteral("--database=/tmp/my file.mdb")}),
             QStringLiteral("/tmp/my file.mdb"));
    const QList<QStringList> wrong{
        {QStringLiteral("vornadel"), QStringLiteral("--database")},
        {QStringLiteral("vornadel"), QStringLiteral("--database=")},
        {QStringLiteral("vornadel"), QStringLiteral("--datbase"), QStringLiteral("x.mdb")},
        {QStringLiteral("vornadel"), QStringLiteral("x.mdb")},
    };
    for (const QStringList& arguments : wrong)
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument, chosenDatabase(arguments));
}

void TestStartup::serverIsChosenByOptionThenFile_data()
{
    QTest::addColumn<QString>("connFile");
    QTest::addColumn<QString>("database");
    QTest::addColumn<QString>("connect");
    QTest::addColumn<QString>("server");
    const QString file = QStringLiteral("postgresql://anna@crm.example.com/vornadel");
    const QString option = QStringLiteral("postgresql://bob@other/sales");
    QTest::newRow("nothing asked: the file") << QString() << QString() << QString() << QString();
    QTest::newRow("connection file") << file << QString() << QString() << file;
    QTest::newRow("--connect over the connection file") << file << QString() << option << option;
    QTest::newRow("--database over the connection file") << file << QStringLiteral("/tmp/x.mdb") << QString()
                                                          << QString();
}

void TestStartup::serverIsChosenByOptionThenFile()
{
    QFETCH(QString, connFile);
    QFETCH(QString, database);
    QFETCH(QString, connect);
    QTemporaryDir dir;
    if (!connFile.isEmpty()) {
        QFile f(dir.filePath(QStringLiteral("Vornadel.conn")));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("# the team's server\n\n" + connFile.toUtf8() + "\n");
    }
    for (const Layout layout : {Layout::BuildFolder, Layout::Package}) {
        const Places places = programPlaces(layout, dir.path(), dir.filePath(QStringLiteral("data")), database, connect);
        QTEST(places.server, "server");
        if (!places.server.isEmpty())
            QVERIFY(!places.offerNewDatabase);
    }
}

void TestStartup::connectionFileHoldsOneUri_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("uri");
    QTest::addColumn<QString>("error");
    QTest::newRow("comments and blanks around it")
        << QByteArray("  # where the team keeps its accounts\r\n\n  postgres://h/db?sslmode=verify-full  \n#\n")
        << QStringLiteral("postgres://h/db?sslmode=verify-full") << QString();
    QTest::newRow("only comments: the file") << QByteArray("# postgresql://h/db\n\n") << QString() << QString();
    QTest::newRow("empty: the file") << QByteArray() << QString() << QString();
    QTest::newRow("not a URI") << QByteArray("host=h dbname=db\n") << QString() << QStringLiteral("Line 1 of");
    QTest::newRow("a path") << QByteArray("\n/srv/Vornadel.mdb\n") << QString() << QStringLiteral("Line 2 of");
    QTest::newRow("two URIs") << QByteArray("postgresql://a/db\n# b\npostgresql://b/db\n") << QString()
                              << QStringLiteral("more than one connection URI (lines 1 and 3)");
}

void TestStartup::connectionFileHoldsOneUri()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, error);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Vornadel.conn"));
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(content);
    f.close();
    if (error.isEmpty()) {
        QTEST(serverInFile(path), "uri");
        return;
    }
    try {
        programPlaces(Layout::BuildFolder, dir.path(), {}, {});
        QFAIL("a faulty connection file was taken");
    } catch (const std::invalid_argument& e) {
        const QString text = QString::fromUtf8(e.what());
        QVERIFY2(text.contains(error) && text.contains(path), qPrintable(text));
    }
    // A file named on the command line does not read the connection file at all.
    QCOMPARE(programPlaces(Layout::BuildFolder, dir.path(), {}, QStringLiteral("/tmp/x.mdb")).server, QString());
}

void TestStartup::connectOptionTakesOneUri()
{
    const QString uri = QStringLiteral("postgresql://anna@crm.example.com/vornadel?sslmode=verify-full");
    QCOMPARE(chosenServer({QStringLiteral("vornadel")}), QString());
    QCOMPARE(chosenServer({QStringLiteral("vornadel"), QStringLiteral("--connect"), uri}), uri);
    QCOMPARE(chosenDatabase({QStringLiteral("vornadel"), QStringLiteral("--connect"), uri}), QString());
    const QList<QStringList> wrong{
        {QStringLiteral("vornadel"), QStringLiteral("--connect")},
        {QStringLiteral("vornadel"), QStringLiteral("--connect= ")},
        {QStringLiteral("vornadel"), QStringLiteral("--connect"), QStringLiteral("host=h dbname=db")},
        {QStringLiteral("vornadel"), QStringLiteral("--connect"), uri, QStringLiteral("--database"), QStringLiteral("x.mdb")},
    };
    for (const QStringList& arguments : wrong)
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument, chosenServer(arguments));
}

void TestStartup::serverConnectionStringKeepsTheUriWhole()
{
    // Quotes, semicolons and blanks in a URI's options or a password must not end the value.
    const QString uri = QStringLiteral("postgresql://h/db?application_name=a%3Bb&options=-c%20x%3D\"1\";x");
    const QString password = QStringLiteral("p\"; Provider=SQLCipher;");
    const ConnectionParams p = ConnectionParams::parse(ServerConnectionString(uri, password));
    QCOMPARE(p.provider, QStringLiteral("PostgreSQL"));
    QCOMPARE(p.dataSource, uri);
    QCOMPARE(p.password, password);
    QCOMPARE(ConnectionParams::parse(ServerConnectionString(uri)).password, QString());
    QCOMPARE(ServerShownName(QStringLiteral("postgresql://anna:secret@crm.example.com:5433/vornadel?sslmode=require")),
             QStringLiteral("anna@crm.example.com/vornadel"));
}

QTEST_MAIN(TestStartup)
#include "tst_startup.moc"
