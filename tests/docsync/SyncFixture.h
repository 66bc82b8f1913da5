// A program folder for Brimsel in a temporary folder: settings, store, log, sample XML files and
// a document service over HTTPS on 127.0.0.1 that records every upload and answers as a test says.
#pragma once

#include "docsync/CacheHash.h"
#include "docsync/Configuracao.h"
#include "docsync/Log.h"
#include "support/HttpTestServer.h"
#include "support/TempDir.h"
#include "platform/base/Paths.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <memory>
#include <mutex>

namespace docsync {
class TForm1;
}

namespace docsynctest {

inline const QString kNfe1 = QStringLiteral("nfenfce_upload_xml_1");
inline const QString kNfe2 = QStringLiteral("nfenfce_upload_xml_2");
inline const QString kEventos1 = QStringLiteral("events_upload_nfenfce_xml_1");
inline const QString kCte3 = QStringLiteral("events_upload_cte_xml_3");

// Waits (running the event loop) for the end step of the run that is busy, and for the memo
// lines the worker handed over.
void esperarFim(docsync::TForm1 &form);

// One part of a multipart/form-data body as the server received it.
struct Parte {
    QByteArray name;
    QByteArray fileName; // empty for a plain field
    QByteArray headers;  // the part's header block as sent
    QByteArray data;
};

// The parts of a recorded request, in order; empty when it is not multipart.
QList<Parte> partes(const testsupport::RecordedRequest &request);

// A well-formed document whose content differs by `marca`.
QByteArray xmlValido(const QString &marca);
QString sha1Maiusculo(const QByteArray &bytes);

class SyncFixture : public ::testing::Test {
protected:
    static constexpr const char *kKey = "ABCDEFG";

    SyncFixture();
    ~SyncFixture() override;

    QString programa() const { return m_dir.path(); }
    QString iniPath() const { return m_dir.file(QStringLiteral("Brimsel.ini")); }
    QString storePath() const { return m_dir.file(QStringLiteral("Brimsel.db")); }
    // A folder under the program folder (created).
    QString pasta(const QString &relativa) const;
    // Writes a file (creating its folder) and returns its path.
    QString escrever(const QString &relativo, const QByteArray &bytes) const;

    // Brimsel.ini with BANCO pointing at the store, WEBSERVICE at the server and the given
    // DATA keys (key -> folder).
    void escreverIni(const QMap<QString, QString> &pastas, const QString &url = QString()) const;
    // The store as the installation brings it (the table arquivos), or without the table.
    void criarStore(bool comTabela = true) const;
    // Rows of arquivos as "path|hash", sorted.
    QStringList linhasStore() const;

    // The run of one sync over the current settings, logging to log(); the hashes of unchanged
    // files are kept from run to run as the program keeps them.
    void executar();
    docsync::TLog &log();
    // Lines of this test's log file (empty when none was written).
    QStringList linhasLog() const;
    int contarLog(const QString &trecho) const;

    // Replies: each request gets the answer of `resposta` (default {"msg":"100"}).
    void responder(const QByteArray &body, int status = 200);
    QList<testsupport::RecordedRequest> uploads() const { return m_server.requests(); }
    QStringList nomesEnviados() const; // file names of the uploads, in order
    QStringList memo() const { return m_memo; }

    // The CA file that makes the client trust m_server (a self-signed certificate for 127.0.0.1).
    const QString &caServidor() const { return m_ca; }

private:
    testsupport::TempDir m_certificados;
    testsupport::TestCertificate m_certificado = testsupport::TestCertificate::create(QStringLiteral("127.0.0.1"));
    QString m_ca = m_certificado.writePem(m_certificados.path(), QStringLiteral("servidor"));

protected:
    // The document service speaks HTTPS, as the program requires.
    testsupport::HttpTestServer m_server{testsupport::TlsSettings{m_certificado, {}, 0}};

private:
    testsupport::TempDir m_dir;
    std::unique_ptr<base::ProgramFolderOverride> m_programa;
    std::unique_ptr<docsync::TLog> m_log;
    mutable std::mutex m_mutex;
    QByteArray m_resposta = QByteArrayLiteral("{\"msg\":\"100\"}");
    int m_status = 200;
    QStringList m_memo;
    docsync::CacheHash m_cache;
};

} // namespace docsynctest
