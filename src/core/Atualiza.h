// TFrmAtualiza: the updater's logic. Compares the Last-Modified date of the package published at
// CONFIG.FTP_SERVIDOR with this computer's VENDAS_TERMINAIS.DT_VERSAO and installs a newer one.
//
// Safety: the address must be https; the package's SHA-256 digest is published next to it, at the
// package's address followed by ".sha256" (the hexadecimal digest first, as sha256sum writes it).
// The package is streamed into a temporary file of its own while it is hashed, and exactly that
// file is installed and then deleted: whatever the address ends in, a package left in the folder
// by an earlier update is never read. A package whose digest differs is refused before anything
// is installed; every entry must stay inside the program's folder; the package is unpacked into a
// staging folder and installed whole.
#pragma once

#include "platform/net/HttpClient.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <functional>

class QFileDevice;

namespace core {

class TDados;

class TFrmAtualiza {
public:
    static QString extensaoResumo() { return QStringLiteral(".sha256"); }
    // The executables set aside with "(a)" before the new release replaces them.
    static QStringList executaveis() { return {QStringLiteral("PDV"), QStringLiteral("Ridadaroda")}; }
    // The system's programs, installed executable whatever mode the package gives them.
    static QStringList programas()
    {
        return {QStringLiteral("PDV"), QStringLiteral("Ridadaroda"), QStringLiteral("PreVenda"),
                QStringLiteral("Brimsel"), QStringLiteral("Orvanta")};
    }

    explicit TFrmAtualiza(TDados &dados);

    // Creation: this computer's terminal row and the package's local path.
    void FormCreate();
    // Showing: the package's address from the settings row.
    void FormShow();

    // True when the server's package is newer than this computer's last update. HTTP error
    // statuses give false in silence; transfer errors and an address without TLS throw
    // base::Error. When the server's date was read and is not newer, "Versão já está
    // atualizada!" is shown if `avisaAtualizada`.
    bool PodeAtualizar(bool avisaAtualizada = true);
    // The two halves of PodeAtualizar, so that the transfer can run off the window's thread:
    // the server's date of the package ("dd/mm/yyyy hh:nn:ss", empty when it gave none), which
    // reads no dataset and shows nothing; then the comparison with this computer's last update.
    QString consultaDataServidor();
    bool comparaDataServidor(const QString &dataServidor, bool avisaAtualizada);
    // "Baixar e Instalar Atualização": check, download, verify, unpack, install, record.
    // Errors reach the caller as base::Error with the executables untouched.
    void cxButton1Click();

    // The start-up timer chain, after FormCreate: reads the address first (no check when it is
    // empty), then checks without the "already up to date" message, which would otherwise show
    // at every start. True when the screen should be shown.
    bool VerificaNaPartida();

    QString UrlUpdate;
    // The package being installed: a temporary file of the program's folder, only while it exists.
    QString sNomeArquivoAtualizacao;
    // The largest package accepted: far above a release of the programs, far below a full disk.
    qint64 limitePacote = 1024LL * 1024 * 1024;
    bool FAtualizaUpdate = false;
    QString fnDate;

    // What the window shows; aoMudar is called after each change.
    QString Caption = QStringLiteral(" Atualizador Automático");
    QString Label1;
    QString lbStatus = QStringLiteral("Status");
    bool progressoVisivel = false;
    qint64 pbMaximo = 0;
    qint64 pbPosicao = 0;
    bool cxButton1Enabled = true;
    std::function<void()> aoMudar;

    // The transfer settings (tests trust their own server's certificate here).
    net::Options &opcoesHttp() { return m_http.options(); }

private:
    QDateTime dataLocal();
    static net::Request pedido(const QString &url);
    QByteArray resumoPublicado();
    QByteArray baixaPacote(QFileDevice &arquivo);
    void IdHTTPWork(qint64 recebidos, qint64 total);
    void IdHTTPWorkEnd();
    void instala();
    void gravaVersao();
    void mudou() const;

    TDados &m_dados;
    net::HttpClient m_http;
};

} // namespace core
