// TFrmEmail: the logic of the one dialog through which the back office mails a quote or order
// with its PDF, the SPED files of a month, or an authorised NF-e, NFC-e or CT-e.
#pragma once

#include "platform/net/Mail.h"

#include <QString>
#include <QStringList>

#include <functional>

namespace core {

class TDados;

// The printed layout the NF-e component renders its PDF with, chosen when the dialog shows.
enum class LayoutDanfe { NFe, NFCeA4 };

// A fiscal document loaded for mailing: the document component mails it itself, its XML and
// (when asked) its PDF attached, through the dialog's mail channel. The NF-e and CT-e components
// offer this; the caller sets the one it loaded.
struct DocumentoEmail {
    std::function<void(net::Mail &canal, const net::MailAddress &remetente, const QString &para, const QString &assunto,
                       const QStringList &mensagem, bool enviaPDF, LayoutDanfe layout)>
        EnviarEmail;
};

class TFrmEmail {
public:
    // The fields of the dialog that reports where the user must type next.
    enum class Campo { Nenhum, Email, Assunto, Mensagem };

    explicit TFrmEmail(TDados &dados);

    // Set by the caller before showing.
    QString vNome;
    QString vTipo;
    QString vTituloAnexo;
    int vNumero = 0;
    bool AnexaArquivo = false;
    bool eNotaFiscal = false;
    bool eCTe = false;
    DocumentoEmail NotaFiscal; // the NF-e or NFC-e loaded in the dialog
    DocumentoEmail CTe;

    // The dialog's texts and attachment list.
    QString edtEmail;
    QString EdtAssunto;
    QString edtMensagem;
    QStringList LstAnexo;

    // Reopens the company's parameters and chooses the NF-e layout: the NF-e's for "NFE", the A4
    // NFC-e layout for every other kind.
    void FormShow();
    LayoutDanfe layoutDanfe() const { return m_layout; }

    // The send. True when everything asked for went out (the dialog then closes); false when a
    // field is missing (focoPendente() says which), nothing was asked for, or a send failed (the
    // message shown, the texts kept).
    bool btnEmailClick();
    Campo focoPendente() const { return m_foco; }
    // "Adicionar Anexo": the chosen file (empty: nothing chosen).
    void adicionaAnexo(const QString &arquivo);
    // "Excluir Anexo": asks and removes the attachment at `linha`.
    void BtnExcluirClick(int linha);

    // Progress of the mail: bar position (0 to 11), caption and status text.
    std::function<void(int posicao, const QString &titulo, const QString &status)> aoProgredir;
    // Whether the send button is enabled (off during a send).
    std::function<void(bool)> aoHabilitarEnvio;
    // The mail channel, open to tests (certificate of a local server).
    net::Mail &DAZuMail1() { return m_mail; }

private:
    void configuraCanal();
    void enviaArquivos(const net::MailAddress &para);
    void progresso(net::MailStep passo);

    TDados &m_dados;
    net::Mail m_mail;
    LayoutDanfe m_layout = LayoutDanfe::NFCeA4;
    Campo m_foco = Campo::Nenhum;
    QString m_tituloPasso = QStringLiteral("Enviar Email");
};

// "Enviar Sped" of the main window: the dialog filled for the company's accountant.
void PreparaEnvioSped(TDados &dados, TFrmEmail &email);

} // namespace core
