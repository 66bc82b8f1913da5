// One sync run: the configured folders in their order, each XML file checked, hashed, uploaded
// once per content and endpoint, and remembered in the local store.
#pragma once

#include "docsync/Configuracao.h"
#include "platform/net/HttpClient.h"

#include <QString>

#include <atomic>
#include <functional>
#include <memory>

namespace docsync {

class CacheHash;
class TConnection;
class TLog;

// What a run needs from the main window: the settings file (section DATA is read afresh by
// every run), the service address and key read at program start, the store's connection values.
struct ParametrosExecucao {
    QString ini;
    QString url;
    QString key;
    ConfigBanco banco;
    net::Options http; // the client's settings (tests trust their own server's certificate here)
};

// Visits every file of `pasta` and its sub-folders whose name ends in ".xml" (any case), depth
// first in the order the file system lists them. Names starting with "." are skipped, files and
// folders alike; a folder reached again through a link is not walked twice.
void percorrerPasta(const QString &pasta, const std::function<void(const QString &caminho)> &arquivo);

// "dd/mm/yyyy - hh:nn:ss", how memo lines begin.
QString dataHoraMemo();

class TProcessa {
public:
    TProcessa(ParametrosExecucao parametros, TLog &log);
    ~TProcessa();
    TProcessa(const TProcessa &) = delete;
    TProcessa &operator=(const TProcessa &) = delete;

    // Receives each memo line, on the worker's thread; the window hands it to its own.
    std::function<void(const QString &linha)> memo;
    // Set by the window when the program ends: the run stops after the file it is on.
    const std::atomic<bool> *parar = nullptr;
    // Hashes kept from earlier runs of this program (none: every file is read).
    CacheHash *cache = nullptr;

    // The run: every folder key of section DATA in order; a failing folder never stops the run,
    // a failing file (unreadable, larger than kTamanhoMaximoArquivo) never stops its folder. The
    // service address must be https.
    void Execute();
    // One folder and the endpoint its key feeds; `chave`, the folder's key, names the setting
    // to look at when the folder is missing.
    void ProcessaPasta(const QString &pasta, int index, const QString &chave = {});

    bool ArquivoJaEnviado(const QString &hash, int index);
    void GravarArquivoEnviado(const QString &hash, int index);

private:
    void ListFilesFolder(const QString &pasta, int index);
    void processaArquivo(const QString &caminho, int index);
    void falhaNoArquivo(const QString &caminho, const QString &mensagem);
    void erroNaMemo(const QString &mensagem);
    void falhaNaPasta(const QString &mensagem);
    void linhaMemo(const QString &texto);
    TConnection &store();

    ParametrosExecucao m_parametros;
    TLog &m_log;
    std::unique_ptr<TConnection> m_store; // opened at the first store access of the run
    net::HttpClient m_http;
};

} // namespace docsync
