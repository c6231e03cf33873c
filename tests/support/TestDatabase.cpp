#include "TestDatabase.h"

#include <QAtomicInt>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <condition_variable>
#include <deque>
#include <future>
#include <map>
#include <mutex>
#include <thread>

namespace norvane::test {

namespace {

// The templates this process made, by engine and name: the SQLite files in a folder of their
// own, the PostgreSQL databases dropped when the application ends. A template whose build
// failed keeps its error, which each test made from it reports.
struct Templates {
    QTemporaryDir folder{QDir::tempPath() + QStringLiteral("/norvane-templates-XXXXXX")};
    QHash<QString, QString> made;   // key -> SQLite file or PostgreSQL database
    QHash<QString, QString> failed; // key -> error
    QStringList postgres;
};

Templates &templates()
{
    static Templates t;
    return t;
}

// Drops the PostgreSQL database over `admin`, opened on first use; a failure is reported, not
// thrown (and the connection opened again for the next drop).
void dropDatabase(std::unique_ptr<db::Connection> &admin, const QString &name)
{
    try {
        if (!admin)
            admin = db::Connection::open(postgresServerParams());
        admin->exec(QStringLiteral("DROP DATABASE IF EXISTS ") + name
                    + QStringLiteral(" WITH (FORCE)"));
    } catch (const db::Error &e) {
        admin.reset();
        qWarning("Could not drop test database %s: %s", qPrintable(name), e.what());
    }
}

// From PostgreSQL 15 a copy goes through the write-ahead log block by block unless the files
// are copied instead: for the small databases of the tests, on a cluster without fsync, copying
// the files costs the server a third as much.
QString copyStrategy(db::Connection &admin)
{
    static const QString strategy =
        admin.query(QStringLiteral("SHOW server_version_num")).text(0, 0).toInt() >= 150000
            ? QStringLiteral(" STRATEGY FILE_COPY")
            : QString();
    return strategy;
}

// A new PostgreSQL database as a copy of the source. Throws Error.
void copyDatabase(db::Connection &admin, const QString &name, const QString &source)
{
    admin.exec(QStringLiteral("CREATE DATABASE ") + name
               + QStringLiteral(" ENCODING 'UTF8' TEMPLATE ") + source + copyStrategy(admin));
}

void dropPostgresTemplates()
{
    Templates &t = templates();
    std::unique_ptr<db::Connection> admin;
    for (const QString &name : std::as_const(t.postgres))
        dropDatabase(admin, name);
    t.postgres.clear();
}

// The folder where the programs of one test run share their templates, or empty. scripts/test.sh
// names a fresh one beside the run's own PostgreSQL cluster, so that every program of the run
// (one build) copies the template the first of them built, and both go with the run.
QString sharedTemplateFolder()
{
    static const QString folder = qEnvironmentVariable("NORVANE_TEST_TEMPLATES");
    return folder;
}

// Holds an exclusive lock on a file of the shared folder while it lives: one program builds a
// template while the others wait for it. The lock ends with the program, however it ends.
class FolderLock
{
public:
    explicit FolderLock(const QString &path)
        : m_fd(::open(QFile::encodeName(path).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600))
    {
        if (m_fd < 0 || ::flock(m_fd, LOCK_EX) != 0)
            throw db::Error(QStringLiteral("Cannot lock ") + path);
    }
    ~FolderLock()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    FolderLock(const FolderLock &) = delete;
    FolderLock &operator=(const FolderLock &) = delete;

private:
    int m_fd;
};

// Builds the template into `source`: a SQLite file, or a PostgreSQL database created here.
void buildTemplate(const DatabaseTemplate &from, db::Engine engine, const QString &source,
                   db::Connection *admin)
{
    db::ConnectParams params;
    if (engine == db::Engine::SQLite) {
        QFile::remove(source);
        params.engine = engine;
        params.path = source;
    } else {
        admin->exec(QStringLiteral("DROP DATABASE IF EXISTS ") + source);
        admin->exec(QStringLiteral("CREATE DATABASE ") + source
                    + QStringLiteral(" ENCODING 'UTF8' TEMPLATE template0"));
        params = postgresServerParams();
        params.database = source;
    }
    // The connection ends before the first copy: a template must have no sessions.
    from.build(*db::Connection::open(params));
}

// The run's shared template: built by the first program that asks for it, under the folder's
// lock, and marked done only once whole (a program that failed to build it leaves no mark, and
// the next one builds it again).
QString sharedTemplate(const DatabaseTemplate &from, db::Engine engine, db::Connection *admin)
{
    const QDir folder(sharedTemplateFolder());
    const bool sqlite = engine == db::Engine::SQLite;
    const QString base =
        from.name.toLower() + (sqlite ? QStringLiteral("_sqlite") : QStringLiteral("_postgres"));
    const QString source = sqlite ? folder.filePath(base + QStringLiteral(".db"))
                                  : QStringLiteral("nv_shared_") + from.name.toLower();
    const QString done = folder.filePath(base + QStringLiteral(".done"));
    if (QFile::exists(done))
        return source;
    FolderLock lock(folder.filePath(base + QStringLiteral(".lock")));
    if (QFile::exists(done))
        return source;
    buildTemplate(from, engine, source, admin);
    QFile mark(done);
    if (!mark.open(QIODevice::WriteOnly))
        throw db::Error(QStringLiteral("Cannot write ") + done);
    return source;
}

// The template's SQLite file or PostgreSQL database, built the first time it is asked for.
// `admin` is a connection to the PostgreSQL server (unused on SQLite).
QString templateSource(const DatabaseTemplate &from, db::Engine engine, db::Connection *admin)
{
    Templates &t = templates();
    const QString key = QString::number(int(engine)) + u':' + from.name;
    if (const auto done = t.made.constFind(key); done != t.made.cend())
        return *done;
    if (const auto error = t.failed.constFind(key); error != t.failed.cend())
        throw db::Error(*error);
    QString source;
    try {
        if (!sharedTemplateFolder().isEmpty()) {
            source = sharedTemplate(from, engine, admin);
        } else if (engine == db::Engine::SQLite) {
            source = t.folder.filePath(from.name + QStringLiteral(".db"));
            buildTemplate(from, engine, source, admin);
        } else {
            source = QStringLiteral("nv_template_%1_%2")
                         .arg(QCoreApplication::applicationPid())
                         .arg(from.name.toLower());
            if (t.postgres.isEmpty())
                qAddPostRoutine(dropPostgresTemplates);
            t.postgres << source;
            buildTemplate(from, engine, source, admin);
        }
    } catch (const db::Error &e) {
        const QString error = QStringLiteral("Cannot build the test database template %1: %2")
                                  .arg(from.name, e.message());
        t.failed.insert(key, error);
        throw db::Error(error);
    }
    t.made.insert(key, source);
    return source;
}

// Drops the PostgreSQL test databases on a thread of its own, one after the other over one
// connection: a drop waits for a checkpoint of the whole cluster, which the next test need not
// wait for. The process waits for the last drops when it ends.
class Dropper
{
public:
    ~Dropper()
    {
        {
            std::lock_guard lock(m_mutex);
            m_stop = true;
        }
        m_wake.notify_one();
        if (m_worker.joinable())
            m_worker.join();
    }
    void drop(const QString &name)
    {
        {
            std::lock_guard lock(m_mutex);
            m_queue.push_back(name);
            if (!m_worker.joinable())
                m_worker = std::thread([this] { run(); });
        }
        m_wake.notify_one();
    }

private:
    void run()
    {
        std::unique_ptr<db::Connection> admin;
        for (;;) {
            QString name;
            {
                std::unique_lock lock(m_mutex);
                m_wake.wait(lock, [this] { return m_stop || !m_queue.empty(); });
                if (m_queue.empty())
                    return;
                name = m_queue.front();
                m_queue.pop_front();
            }
            dropDatabase(admin, name);
        }
    }

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<QString> m_queue;
    std::thread m_worker;
    bool m_stop = false;
};

Dropper &dropper()
{
    static Dropper d;
    return d;
}

QString newDatabaseName()
{
    static QAtomicInt counter;
    return QStringLiteral("nv_test_%1_%2_%3")
        .arg(QCoreApplication::applicationPid())
        .arg(counter.fetchAndAddRelaxed(1))
        .arg(QRandomGenerator::global()->generate() & 0xffffff, 6, 16, QChar(u'0'));
}

// A connection to the PostgreSQL server's own database, kept for the process: opening one for
// every test database cost the server a process of its own each time. Used by one thread at a
// time; a failed statement closes it, and the next use opens it again.
class AdminConnection
{
public:
    // Runs `work` with the connection. Throws Error.
    template <class F>
    auto with(F &&work)
    {
        std::lock_guard lock(m_mutex);
        try {
            if (!m_conn)
                m_conn = db::Connection::open(postgresServerParams());
            return work(*m_conn);
        } catch (const db::Error &) {
            m_conn.reset();
            throw;
        }
    }

private:
    std::mutex m_mutex;
    std::unique_ptr<db::Connection> m_conn;
};

// The next PostgreSQL copy of each source (a template's database or template0), made on a
// thread while the current test runs: a copy takes about as long as a short test. The copies
// no test took are dropped when the application (or the process) ends.
class Spares
{
public:
    // A fresh copy of the template's database (template0 without one): the spare made
    // beforehand, else one made now. Throws Error.
    QString take(const DatabaseTemplate *from)
    {
        std::lock_guard lock(m_mutex);
        const std::pair<QString, QString> taken = m_admin.with([&](db::Connection &admin) {
            const QString source = from ? templateSource(*from, db::Engine::PostgreSQL, &admin)
                                        : QStringLiteral("template0");
            QString name;
            if (const auto it = m_spares.find(source); it != m_spares.end()) {
                Spare spare = std::move(it->second);
                m_spares.erase(it);
                if (spare.made.get().isEmpty())
                    name = spare.name;
            }
            if (name.isEmpty()) {
                name = newDatabaseName();
                copyDatabase(admin, name, source);
            }
            return std::pair(source, name);
        });
        const QString &source = taken.first;
        if (!m_cleanupAdded) {
            qAddPostRoutine([] { spares().clear(); });
            m_cleanupAdded = true;
        }
        const QString next = newDatabaseName();
        m_spares[source] = {next, std::async(std::launch::async, [this, next, source] {
                                try {
                                    m_maker.with([&](db::Connection &admin) {
                                        copyDatabase(admin, next, source);
                                    });
                                    return QString();
                                } catch (const db::Error &e) {
                                    return e.message();
                                }
                            })};
        return taken.second;
    }
    // Waits for the copies being made and drops them.
    void clear()
    {
        std::lock_guard lock(m_mutex);
        std::unique_ptr<db::Connection> admin;
        for (auto &[source, spare] : m_spares) {
            if (spare.made.get().isEmpty())
                dropDatabase(admin, spare.name);
        }
        m_spares.clear();
    }
    ~Spares() { clear(); }

    static Spares &spares()
    {
        static Spares s;
        return s;
    }

private:
    struct Spare {
        QString name;
        std::future<QString> made; // empty, or why the copy failed
    };
    std::mutex m_mutex;
    std::map<QString, Spare> m_spares;
    bool m_cleanupAdded = false;
    AdminConnection m_admin; // the copies a test takes, and the templates
    AdminConnection m_maker; // the spares made beside the tests
};

} // namespace

void addEngineRows()
{
    QTest::addColumn<db::Engine>("engine");
    for (const auto &[tag, engine] : engines())
        QTest::newRow(tag) << engine;
}

db::Engine currentEngine()
{
    QFETCH_GLOBAL(db::Engine, engine);
    return engine;
}

const QList<std::pair<const char *, db::Engine>> &engines()
{
    static const QList<std::pair<const char *, db::Engine>> list = [] {
        const QList<std::pair<const char *, db::Engine>> both = {
            {"sqlite", db::Engine::SQLite}, {"postgres", db::Engine::PostgreSQL}};
        // A long program runs as one CTest program per engine, each naming its engine.
        const QByteArray only = qgetenv("NORVANE_TEST_ENGINE");
        if (only.isEmpty())
            return both;
        QList<std::pair<const char *, db::Engine>> one;
        for (const auto &row : both)
            if (only == row.first)
                one << row;
        if (one.isEmpty())
            qFatal("NORVANE_TEST_ENGINE names no engine: %s", only.constData());
        return one;
    }();
    return list;
}

db::ConnectParams postgresServerParams()
{
    db::ConnectParams p;
    const QString host = qEnvironmentVariable("NORVANE_PG_HOST");
    if (host.isEmpty())
        return p;
    p.engine = db::Engine::PostgreSQL;
    p.host = host;
    p.port = qEnvironmentVariableIntValue("NORVANE_PG_PORT");
    p.user = qEnvironmentVariable("NORVANE_PG_USER", QStringLiteral("postgres"));
    p.passFile = qEnvironmentVariable("PGPASSFILE");
    p.database = QStringLiteral("postgres");
    return p;
}

TestDatabase::TestDatabase(db::Engine engine, const DatabaseTemplate *from)
{
    m_params.engine = engine;
    try {
        if (engine == db::Engine::SQLite) {
            QDir(m_home.path()).mkpath(QStringLiteral("Data"));
            m_name = QStringLiteral("test");
            m_params.path = m_home.file(QStringLiteral("Data/test.db"));
            if (from) {
                const QString source = templateSource(*from, engine, nullptr);
                if (!QFile::copy(source, m_params.path))
                    throw db::Error(QStringLiteral("Cannot copy ") + source);
                m_template = from->name;
            }
            m_conn = db::Connection::open(m_params);
            return;
        }
        const db::ConnectParams server = postgresServerParams();
        if (server.engine != db::Engine::PostgreSQL) {
            m_problem = QStringLiteral("PostgreSQL not configured (NORVANE_PG_HOST is not set)");
            m_skip = qEnvironmentVariable("NORVANE_REQUIRE_PG") != QLatin1String("1");
            return;
        }
        m_name = Spares::spares().take(from);
        if (from)
            m_template = from->name;
        m_params = server;
        m_params.database = m_name;
        m_conn = db::Connection::open(m_params);
    } catch (const db::Error &e) {
        m_conn.reset();
        m_problem = QStringLiteral("Cannot open a test database on %1: %2")
                        .arg(engine == db::Engine::SQLite ? QStringLiteral("SQLite")
                                                          : QStringLiteral("PostgreSQL"),
                             e.message());
    }
}

TestDatabase::~TestDatabase()
{
    m_conn.reset();
    if (m_params.engine == db::Engine::PostgreSQL && !m_name.isEmpty())
        dropper().drop(m_name);
}

std::unique_ptr<db::Connection> TestDatabase::openConnection() const
{
    return db::Connection::open(m_params);
}

} // namespace norvane::test
