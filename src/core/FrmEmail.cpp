// The e-mail dialog's send: required texts, the shop's SMTP account, the plain mail with its
// attachments and the fiscal documents' own mails; success said only after something went out.
#include "core/FrmEmail.h"

#include "core/CamposDataset.h"
#include "core/Dados.h"
#include "core/Email.h"

#include "platform/base/Clock.h"
#include "platform/dialogs/Dialogs.h"

#include <QFileInfo>

namespace core {

namespace {

// Checks the dialog's required texts and sends what the flags ask for in a fixed order: the typed
// message with its files, then the NF-e or NFC-e, then the CT-e. The caller fills the public
// fields first, FormShow picks the PDF layout, and btnEmailClick drives the rest through the one
// channel m_mail. configuraCanal has to run before a sender address is built, because the account
// name comes from the TEmail fields it refreshes. The channel reports its steps to progresso,
// which passes position, caption and status on to the screen.
const char *tituloDoPasso(net::MailStep passo)
{
    switch (passo) {
    case net::MailStep::Start: return "Enviar Email: Iniciando processo de envio.";
    case net::MailStep::Headers: return "Enviar Email: Configurando o cabeçalho do e-mail.";
    case net::MailStep::Login: return "Enviar Email: Logando no servidor de e-mail.";
    case net::MailStep::SendsStart: return "Enviar Email: Iniciando os envios.";
    case net::MailStep::Recipients: return "Enviar Email: Processando lista de destinatários.";
    case net::MailStep::Cc: return "Enviar Email: Processando lista CC.";
    case net::MailStep::Bcc: return "Enviar Email: Processando lista BCC.";
    case net::MailStep::ReplyTo: return "Enviar Email: Processando lista ReplyTo.";
    case net::MailStep::Data: return "Enviar Email: Enviando dados.";
    case net::MailStep::Logout: return "Enviar Email: Fazendo Logout no servidor de e-mail.";
    case net::MailStep::Done: return "Enviar Email";
    case net::MailStep::Attachments: break;
    }
    return nullptr; // the attachments' step leaves the caption as it was
}

} // namespace

TFrmEmail::TFrmEmail(TDados &dados) : m_dados(dados)
{
    m_mail.settings().attempts = 3;
    m_mail.setStepHook([this](net::MailStep passo) { progresso(passo); });
}

void TFrmEmail::FormShow()
{
    db::Query &config = m_dados.qryConfig;
    config.close();
    config.paramByName(QStringLiteral("ID")).setAsInteger(empresaAtual(m_dados.qryEmpresa));
    config.open();
    // The match is exact and case-sensitive: "NFE" gives NFe, while "SPED", "nfe" or an empty
    // vTipo give NFCeA4. vTipo must therefore be set before the dialog is shown.
    m_layout = vTipo == QLatin1String("NFE") ? LayoutDanfe::NFe : LayoutDanfe::NFCeA4;
}

void TFrmEmail::progresso(net::MailStep passo)
{
    if (const char *t = tituloDoPasso(passo))
        m_tituloPasso = QString::fromUtf8(t);
    // The bar position is the step's own enum value, so reordering net::MailStep would move the
    // bar. A step without a caption still gets here and shows the previous caption again.
    if (aoProgredir)
        aoProgredir(int(passo), m_tituloPasso, QStringLiteral("   ") + EdtAssunto);
}

void TFrmEmail::configuraCanal()
{
    // The settings as they stand now: a password corrected after a refused login is used.
    reabre(m_dados.qryConfig);
    TEmail::GetEmail(m_dados);
    net::MailSettings &s = m_mail.settings();
    s.host = TEmail::servidor;
    s.username = TEmail::usuario.toLower();
    s.password = TEmail::Senha;
    bool ok = false;
    // The port is stored as text: " 587 " becomes 587, while an empty or non-numeric value becomes
    // 0.
    const int porta = TEmail::porta.trimmed().toInt(&ok);
    s.port = ok ? porta : 0;
    s.ssl = TEmail::SSL;
    s.tls = TEmail::TLS;
}

void TFrmEmail::enviaArquivos(const net::MailAddress &para)
{
    net::MailMessage m;
    m.from = net::MailAddress(TEmail::usuario.toLower(), vNome);
    m.to = {para};
    m.subject = EdtAssunto;
    m.textBody = QStringLiteral("Enviado P/ ") + campo(m_dados.qryEmpresa, "RAZAO").asString() + QStringLiteral("\n") +
                 edtMensagem;
    for (const QString &arquivo : LstAnexo) {
        // fileName() drops the folders, so "/tmp/efd.txt" is passed on as "efd.txt" and the local
        // path is not used as its name.
        net::MailAttachment a = net::MailAttachment::file(arquivo, {}, QFileInfo(arquivo).fileName());
        a.description = vTituloAnexo;
        a.isInline = true;
        m.attachments.append(a);
    }
    m_mail.send(m);
}

bool TFrmEmail::btnEmailClick()
{
    m_foco = Campo::Nenhum;
    // The order of the rows is the order of the checks: the first blank text stops the send and
    // tells the screen where to put the focus. A text of spaces alone counts as blank.
    const std::pair<const QString *, std::pair<Campo, const char *>> obrigatorios[] = {
        {&edtEmail, {Campo::Email, "Informe o Email!"}},
        {&EdtAssunto, {Campo::Assunto, "Informe o Assunto!"}},
        {&edtMensagem, {Campo::Mensagem, "Informe a Mensagem!"}},
    };
    for (const auto &[texto, falta] : obrigatorios) {
        if (texto->trimmed().isEmpty()) {
            ui::dialogs().information(QString::fromUtf8(falta.second));
            m_foco = falta.first;
            return false;
        }
    }
    if (!AnexaArquivo && !eNotaFiscal && !eCTe) {
        ui::dialogs().information(QStringLiteral("Não há nada para enviar: nenhum anexo nem documento foi indicado."));
        return false;
    }
    // Calling an empty std::function would throw. Testing both documents here, before the
    // attachments' mail, means a document that was not loaded stops the click before anything is
    // sent.
    if ((eNotaFiscal && !NotaFiscal.EnviarEmail) || (eCTe && !CTe.EnviarEmail)) {
        ui::dialogs().error(QStringLiteral("O documento a enviar não foi carregado."));
        return false;
    }
    if (aoHabilitarEnvio)
        aoHabilitarEnvio(false);
    bool enviado = false;
    try {
        configuraCanal();
        const net::MailAddress para(edtEmail.trimmed().toLower(), QStringLiteral("..."));
        const net::MailAddress remetente(TEmail::usuario.toLower(), vNome);
        if (AnexaArquivo)
            enviaArquivos(para);
        const QStringList mensagem{edtMensagem};
        if (eNotaFiscal)
            NotaFiscal.EnviarEmail(m_mail, remetente, para.address, EdtAssunto, mensagem, true, m_layout);
        if (eCTe)
            CTe.EnviarEmail(m_mail, remetente, para.address, EdtAssunto, mensagem, true, m_layout);
        // Reached only when no call above has thrown, so one failing mail is enough to make the
        // whole send count as failed.
        enviado = true;
    } catch (const std::exception &e) {
        // The dialog stays open with its texts, so that the user can correct and send again.
        ui::dialogs().error(QString::fromUtf8(e.what()));
    }
    // Placed after the catch so that the button comes back after a reported failure as well as
    // after a success.
    if (aoHabilitarEnvio)
        aoHabilitarEnvio(true);
    if (enviado)
        ui::dialogs().information(QStringLiteral("E-mail Enviado com Sucesso!"));
    return enviado;
}

void TFrmEmail::adicionaAnexo(const QString &arquivo)
{
    if (arquivo.isEmpty())
        return;
    if (!QFileInfo(arquivo).isFile()) {
        ui::dialogs().warning(QStringLiteral("Não foi possível selecionar arquivo!"));
        return;
    }
    // The absolute path keeps the entry valid if the working directory changes before the send.
    LstAnexo.append(QFileInfo(arquivo).absoluteFilePath());
}

void TFrmEmail::BtnExcluirClick(int linha)
{
    if (linha < 0 || linha >= LstAnexo.size())
        return;
    if (ui::dialogs().question(QStringLiteral("Deseja Excluir Anexo?"), QStringLiteral("Confirmação")))
        LstAnexo.removeAt(linha);
}

void PreparaEnvioSped(TDados &dados, TFrmEmail &email)
{
    const int empresa = empresaAtual(dados.qryEmpresa);
    QString endereco;
    db::Query &contador = dados.qrySped_contador;
    reabre(contador);
    // The first accountant row of the current company wins. With no match the address stays empty,
    // and btnEmailClick will ask for it.
    for (contador.first(); !contador.eof(); contador.next()) {
        if (campo(contador, "FK_EMPRESA").asInteger() == empresa) {
            endereco = campo(contador, "EMAIL").asString().toLower();
            break;
        }
    }
    email.vNome = dados.qryEmpresa.isEmpty() ? QString() : campo(dados.qryEmpresa, "FANTASIA").asString();
    email.vTipo = QStringLiteral("SPED");
    email.vTituloAnexo = QStringLiteral("SPED");
    email.eNotaFiscal = false;
    email.AnexaArquivo = true;
    email.edtEmail = endereco;
    // On 5 March 2025 the subject reads "SPED GERADO EM 032025". The message below is built from
    // it, so the subject must be set first.
    email.EdtAssunto = QStringLiteral("SPED GERADO EM ") + base::Clock::today().toString(QStringLiteral("MMyyyy"));
    email.edtMensagem = QStringLiteral("SEGUE EM ANEXO ") + email.EdtAssunto;
}

} // namespace core
