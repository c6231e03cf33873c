#include "TestDatabase.h"

#include <QAtomicInt>
#include <QCoreApplication>
#include <QDir>
#include <QRandomGenerator>

namespace norvane::test {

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
    static const QList<std::pair<const char *, db::Engine>> list = {
        {"sqlite", db::Engine::SQLite}, {"postgres", db::Engine::PostgreSQL}};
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

TestDatabase::TestDatabase(db::Engine engine)
{
    m_params.engine = engine;
    try {
        if (engine == db::Engine::SQLite) {
            QDir(m_home.path()).mkpath(QStringLiteral("Data"));
            m_name = QStringLiteral("test");
            m_params.path = m_home.file(QStringLiteral("Data/test.db"));
            m_conn = db::Connection::open(m_params);
            return;
        }
        const db::ConnectParams server = postgresServerParams();
        if (server.engine != db::Engine::PostgreSQL) {
            m_problem = QStringLiteral("PostgreSQL not configured (NORVANE_PG_HOST is not set)");
            m_skip = qEnvironmentVariable("NORVANE_REQUIRE_PG") != QLatin1String("1");
            return;
        }
        static QAtomicInt counter;
        m_name = QStringLiteral("nv_test_%1_%2_%3")
                     .arg(QCoreApplication::applicationPid())
                     .arg(counter.fetchAndAddRelaxed(1))
                     .arg(QRandomGenerator::global()->generate() & 0xffffff, 6, 16, QChar(u'0'));
        m_admin = db::Connection::open(server);
        m_admin->exec(QStringLiteral("CREATE DATABASE ") + m_name
                      + QStringLiteral(" ENCODING 'UTF8' TEMPLATE template0"));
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
    if (m_admin && !m_name.isEmpty()) {
        try {
            m_admin->exec(QStringLiteral("DROP DATABASE IF EXISTS ") + m_name
                          + QStringLiteral(" WITH (FORCE)"));
        } catch (const db::Error &e) {
            qWarning("Could not drop test database %s: %s", qPrintable(m_name), e.what());
        }
    }
}

std::unique_ptr<db::Connection> TestDatabase::openConnection() const
{
    return db::Connection::open(m_params);
}

} // namespace norvane::test
