// TfrmIBPT ("IBPT"): downloads the tax-burden table file of the company's state or opens one
// from disk, previews its NCM rows and, once confirmed, replaces the IBPT table with them.
#pragma once

#include "registry/LeitorIBPT.h"

#include "platform/db/MemTable.h"

#include <QString>

#include <functional>

namespace core {
class TDados;
}

namespace registry {

class TfrmIBPT {
public:
    explicit TfrmIBPT(core::TDados &dados);

    // The file box and the address box.
    QString edArquivo;
    QString edURL;
    // The preview of the file's 8-digit NCM rows.
    db::MemTable tmpCadastro;
    // The file's facts, shown once a file was read.
    QString lblVersao, lblVigencia, lblChave, lblFonte;
    QString lblQuantidade = QStringLiteral("0");
    bool fatosVisiveis = false;
    // "Erros": each unreadable line, its error and a blank line.
    QString memoErros;
    bool confirmaHabilitado = false;
    // The screen is to close with an OK result (an import went through).
    bool fechar = false;

    // The status line and the progress bar, for the window to show and repaint.
    std::function<void(const QString &status)> onStatus;
    std::function<void(int posicao, int maximo)> onProgresso;

    // The file name of the company's state and the folder it is downloaded into.
    QString nomeArquivo();
    static QString pastaIBPT();

    // "&Download": fetches the address box + the state's file name into the IBPT folder and reads it.
    void btnDownloadClick();
    // "...": chooses a file and reads it.
    void btnArquivoClick();
    // "Atualizar": reads the file of the file box (offering the open dialog when it names none).
    void btnAtualizarClick();
    // "Confirma": asks, then replaces the table.
    void btnConfirmaClick();
    // Replaces every IBPT row with the preview's, in one transaction; raises the database's error
    // with the table left as it was.
    void GravaTabela();

private:
    void leArquivo();
    void mostraFatos(const LeitorIBPT &leitor);
    void status(const QString &texto);
    void progresso(int posicao, int maximo);
    QString escolheArquivo();

    core::TDados &m_dados;
};

} // namespace registry
