// The multi-charge PIX dialog's logic: charges, status steps, PIX rows, QR print and clipboard.
#include "pix/GeradorMultiPix.h"

#include "pix/RegistroPix.h"

#include "core/Consultas.h"
#include "core/DMImpressao.h"
#include "core/Dados.h"

#include "platform/base/Clock.h"
#include "platform/base/Error.h"
#include "platform/base/FormatDecimal.h"
#include "platform/base/Paths.h"
#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/fiscalutil/Documento.h"
#include "platform/report/Report.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

namespace pix {

using base::Currency;

namespace {


// Runs a PIX sale that may be paid in several charges: it creates a charge, polls its status,
// records each payment and prints its receipt until nothing remains. GerarCobranca starts a charge
// and makes the first status call; after that tique drives tmrStatusTimer while the timer is on.
// sIDPix marks the open charge, m_valorCobranca its amount and rValorRestante what is still owed.
// Each charge and each status query loads the company's settings again. FormShow needs
// rValorTotalPix set beforehand, because the remaining amount starts from it.
Currency lerValor(const QString &texto)
{
    QString t = texto.trimmed();
    // Dots are taken as thousands separators and must go before the comma turns into the decimal
    // point: "1.234,56" becomes "1234,56" and then "1234.56". In the other order the decimal point
    // would be removed too.
    t.remove(u'.');
    t.replace(u',', u'.');
    // Empty text counts as zero, which GerarCobranca refuses as an amount.
    if (t.isEmpty())
        return {};
    return Currency::fromString(t);
}

// Leaves the bare digits of a formatted document: "12.345.678/0001-90" becomes "12345678000190".
QString semPontuacao(QString s)
{
    for (QChar c : {u',', u'-', u'.', u'/'})
        s.remove(c);
    return s;
}

} // namespace

TfrmGeradorMultiPix::TfrmGeradorMultiPix(core::TDados &dados) : m_dados(dados) { FormCreate(); }

void TfrmGeradorMultiPix::FormCreate()
{
    bAprovado = false;
    lblCodPIX.clear();
    memChaveCopiaeCola.clear();
    progressoTexto = QStringLiteral("NÃO GERADO");
    btnImpQrCodeHabilitado = false;
}

// Starts the balance at the full total and offers it as the first charge. The edit is plain text
// that GerarCobranca reads back through lerValor, so the user may lower it to split the payment.
void TfrmGeradorMultiPix::FormShow()
{
    sDirQrCodePNG = base::pathJoin(base::programFolder(), QStringLiteral("QrCode.png"));
    lblTotPix = lblRestantePix = QStringLiteral("R$ ") + base::formatMoney(rValorTotalPix);
    edtValorPix = base::formatFixed(rValorTotalPix, 2);
    rValorRestante = rValorTotalPix;
    imagemPadraoVisivel = true;
}

// Only checks that the waiting animation exists and warns if it does not; showing it is left to
// the caller.
bool TfrmGeradorMultiPix::mostraAguarde()
{
    const QString gif = base::pathJoin(base::programFolder(), QStringLiteral("img"), QStringLiteral("qr-code-codigo-qr.gif"));
    if (QFile::exists(gif))
        return true;
    ui::dialogs().warning(QStringLiteral("Gif não encontrado.\r\nVerifique se existe o .gif no seguinte diretorio: \r\n") + gif);
    return false;
}

void TfrmGeradorMultiPix::btnGerarPixClick()
{
    // Only TipoBanco 0 creates a charge here; other values return without a message.
    if (TipoBanco != 0)
        return;
    try {
        if (iCodVenda <= 0)
            throw base::Error(QStringLiteral("Codigo da Venda Invalido!"));
        GerarCobranca();
    } catch (const base::Error &e) {
        ui::dialogs().error(e.message(), QStringLiteral("Falha"));
    }
}

void TfrmGeradorMultiPix::configuraPix()
{
    const QVariantMap e = empresaPix(m_dados);
    // Only the value 1 selects taHomologacao. A missing or non-numeric setting converts to 0 and
    // so selects taProducao.
    Pix1.TipoAmbiente = e.value(QStringLiteral("API_PIX_AMBIENTE")).toInt() == 1 ? taHomologacao : taProducao;
    // The company's _BB credentials belong to the first preset, whatever API_PIX_BANCO says:
    // that column chooses this dialog, not the provider.
    Pix1.setPSP(pspBancoDoBrasil);
    Pix1.SoftwareHouse.Basic = e.value(QStringLiteral("BASICTOKEN_BB")).toString();
    Pix1.SoftwareHouse.developer_application_key = e.value(QStringLiteral("APPKEY_BB")).toString();
    Pix1.ForcarParametroDeveloperURL = true;
    Pix1.setCNPJRecebedor(semPontuacao(e.value(QStringLiteral("CNPJ")).toString()));
}

// Joins the sale code and the last six digits of the sequence, padded with zeros: sale 123 with
// sequence 1000045 gives "123000045". A charge refused later has still used up its number.
QString TfrmGeradorMultiPix::numeroCobranca()
{
    // The sequence lives outside every transaction: the number is this charge's once read.
    const int seq = core::primeiroInteiro(m_dados.Conexao, QStringLiteral("select gen_id(GEN_PIX_COBRANCA, 1) from RDB$DATABASE"), {});
    return QString::number(iCodVenda) + QStringLiteral("%1").arg(seq % 1000000, 6, 10, QLatin1Char('0'));
}

void TfrmGeradorMultiPix::GerarCobranca()
{
    const QVariantMap e = empresaPix(m_dados);
    configuraPix();
    Pix1.setId(numeroCobranca());
    Pix1.TipoChavePIX = TTipoChavePIX(e.value(QStringLiteral("API_PIX_TIPO_CHAVE_PIX")).toInt());
    Pix1.TipoQrCode = tqDinamico;
    Pix1.setChavePIX(e.value(QStringLiteral("CHAVE_PIX_BB")).toString().trimmed());
    // Decides by length: an 11-digit CPF is below 12 and makes a person, a 14-digit CNPJ makes a
    // company.
    Pix1.Devedor.TipoInscricao = sDoc.trimmed().size() < 12 ? pFisica : pJuridica;
    Pix1.Devedor.Documento = sDoc;
    // Two blank parts must give an empty name, not the single space that joining them would leave.
    Pix1.Devedor.Nome = (sNome.trimmed().isEmpty() && sSobreNome.trimmed().isEmpty()) ? QString() : sNome + u' ' + sSobreNome;
    Pix1.DescricaoPagamento = sDescricao;

    const Currency valor = lerValor(edtValorPix);
    // With nothing left to pay, the dialog ends as approved without a new charge. This comes
    // before the amount check, which would reject the zero in the edit.
    if (rValorRestante.isZero()) {
        bAprovado = true;
        fechar = true;
        return;
    }
    if (valor <= Currency())
        throw base::Error(QStringLiteral("Valor não pode ser Negativo ou Zero."));
    Pix1.Valor = valor;
    progressoVisivel = false;
    // Refills the number of status queries allowed for this charge; tmrStatusTimer takes one off
    // for each answer.
    progressoPosicao = kPassos;
    if (valor > rValorRestante)
        throw base::Error(QStringLiteral("Valor não pode ser maior que o valor restante."));

    Pix1.CriarCobranca();
    // Kept apart from the edit, which is zeroed below and can be changed by the user while the
    // charge is pending.
    m_valorCobranca = Pix1.Valor;
    imagemPadraoVisivel = false;
    imgQrCode = Pix1.QrCode.QrCode();
    imgQrCode.save(sDirQrCodePNG, "PNG");
    progressoTexto = QStringLiteral("ATIVA PENDENTE");
    // A reply that is not valid JSON or has no txid gives an empty id, and the status call below
    // then reports "NÃO GERADO" and leaves the timer off.
    sIDPix = QJsonDocument::fromJson(Pix1.Retorno.toUtf8()).object().value(QStringLiteral("txid")).toString();
    lblCodPIX = sIDPix;
    memChaveCopiaeCola = Pix1.QrCode.PayLoad();
    // With zero in the edit, another click on generate is refused until a new amount is typed or a
    // payment fills in the remainder.
    edtValorPix = base::formatFixed(Currency(), 2);
    progressoVisivel = true;
    // Asks for the status at once without waiting for the first interval; this call also decides
    // whether the timer is switched on.
    tmrStatusTimer();
    btnImpQrCodeHabilitado = true;
}

// The timer starts nothing by itself: a query runs only when tique is called and finds the
// interval over.
void TfrmGeradorMultiPix::tique()
{
    if (tmrStatus.venceu())
        tmrStatusTimer();
}

// Emptying sIDPix is what ends the charge for tmrStatusTimer. Removing a picture that does not
// exist just returns false.
void TfrmGeradorMultiPix::limpaCobranca()
{
    lblCodPIX.clear();
    memChaveCopiaeCola.clear();
    sIDPix.clear();
    imgQrCode = QImage();
    QFile::remove(sDirQrCodePNG);
}

void TfrmGeradorMultiPix::tmrStatusTimer()
{
    // Switched off first and on again only in the branches that keep waiting, so no second query
    // can start while a slow one or a message box is still open.
    tmrStatus.desliga();
    if (sIDPix.isEmpty()) {
        progressoTexto = QStringLiteral("NÃO GERADO");
        return;
    }
    // Tested before asking: with 3 steps left, three answers are taken and the fourth call expires
    // the charge.
    if (progressoPosicao <= 0) {
        progressoTexto = QStringLiteral("TEMPO EXPIRADO");
        limpaCobranca();
        return;
    }
    try {
        const QString status = ConsultarStatus();
        progressoTexto = status;
        --progressoPosicao;
        const QString s = status.trimmed();
        if (s == QLatin1String("ATIVA")) {
            progressoTexto = QStringLiteral("ATIVA PENDENTE");
            tmrStatus.liga();
        } else if (s == QLatin1String("EM_PROCESSAMENTO")) {
            progressoTexto = QStringLiteral("LIQUIDAÇÃO EM PROCESSAMENTO");
            tmrStatus.liga();
        } else if (s == QLatin1String("CONCLUIDA")) {
            // What was paid is the charge's own amount, not what the edit holds by now.
            const Currency pago = m_valorCobranca;
            // For a total of 100 and a charge of 40, 60 remains and is offered as the next amount.
            // Paying that 60 brings the balance to zero, and the dialog closes as approved.
            rValorRestante -= pago;
            lblRestantePix = QStringLiteral("R$ ") + base::formatMoney(rValorRestante);
            edtValorPix = base::formatFixed(rValorRestante, 2);
            // The payment is stored before the message box and the receipt, so neither can hold it
            // up.
            GravarPix(m_dados, iCodVenda, sIDPix);
            ui::dialogs().information(QStringLiteral("PAGAMENTO DE PIX NO VALOR DE ") + QStringLiteral("R$ ") + base::formatMoney(pago) + QStringLiteral(" ,FEITO COM SUCESSO!"));
            ImprimeComprovante(pago);
            if (rValorRestante > Currency()) {
                ui::dialogs().information(QStringLiteral("GERE O RESTANTE DO VALOR DO PIX."));
                progressoTexto = QStringLiteral("NÃO GERADO");
                // Comes after the receipt, which still prints sIDPix.
                limpaCobranca();
            } else {
                bAprovado = true;
                fechar = true;
            }
        } else {
            // Any other status, "FALHA" included, keeps the polling going but has used up a step,
            // so repeated failures still end in expiry.
            tmrStatus.liga();
        }
    } catch (const std::exception &e) {
        // base::Error carries its own text, while other exceptions give only what(). Either way
        // the problem goes to the log and polling continues.
        const auto *erro = dynamic_cast<const base::Error *>(&e);
        registraLogPix(erro ? erro->message() : QString::fromLocal8Bit(e.what()));
        tmrStatus.liga();
    }
}

QString TfrmGeradorMultiPix::ConsultarStatus()
{
    bool falhou = false;
    try {
        configuraPix();
        // Drops the first 4 characters and the length of the CNPJ from the current id, 18 in all
        // for a 14-digit CNPJ, so that setId again gets only the part after them, as it got the
        // bare number in GerarCobranca.
        Pix1.setId(Pix1.Id().mid(4 + Pix1.CNPJRecebedor().size()));
        // A failed query is written to the log and counts as "FALHA"; polling goes on.
        Pix1.OnErroConsulta = [&falhou](const QString &mensagem) {
            falhou = true;
            registraLogPix(mensagem);
        };
        Pix1.ConsultarCobranca();
    } catch (const base::Error &e) {
        registraLogPix(e.message());
        falhou = true;
    }
    // The callback refers to the local falhou and must not stay installed after this method
    // returns. The line is also reached after a base::Error, since that is caught above.
    Pix1.OnErroConsulta = nullptr;
    if (falhou)
        return QStringLiteral("FALHA");
    // A positive amount after the query replaces the stored one and is what tmrStatusTimer
    // deducts. Zero keeps the amount set when the charge was created.
    if (Pix1.Valor > Currency())
        m_valorCobranca = Pix1.Valor;
    return Pix1.Status();
}

void TfrmGeradorMultiPix::btnImpQrCodeClick()
{
    btnImpQrCodeHabilitado = false;
    // There is no catch in this method, so report errors reach the caller; the destructor still
    // enables the button again on the way out.
    struct Reabilita {
        bool &b;
        ~Reabilita() { b = true; }
    } reabilita{btnImpQrCodeHabilitado};
    const QVariantMap e = empresaPix(m_dados);
    auto relatorio = report::createReport();
    relatorio->loadFromFile(QStringLiteral("\\Relatorio\\RelQrCodePix.fr3"));
    relatorio->setVariable(QStringLiteral("EMPRESA"), e.value(QStringLiteral("FANTASIA")).toString());
    relatorio->setVariable(QStringLiteral("RAZAO"), e.value(QStringLiteral("RAZAO")).toString());
    relatorio->setVariable(QStringLiteral("CNPJ"), e.value(QStringLiteral("CNPJ")).toString());
    relatorio->setVariable(QStringLiteral("COD_PIX"), lblCodPIX);
    relatorio->setVariable(QStringLiteral("CHAVECC"), memChaveCopiaeCola);
    relatorio->setVariable(QStringLiteral("VALOR"), QStringLiteral("R$ ") + base::formatMoney(lerValor(edtValorPix)));
    relatorio->setVariable(QStringLiteral("QRCODE"), base::pathJoin(base::programFolder(), QStringLiteral("QrCode.png")));
    relatorio->prepare();
    relatorio->showPreview();
}

void TfrmGeradorMultiPix::btnCopiarChaveClick()
{
    if (copiaTexto)
        copiaTexto(memChaveCopiaeCola);
    ui::dialogs().information(QStringLiteral("Chave copiada para Área de Transferencia."));
}

// Builds the receipt with the printer's formatting tags. It reads sIDPix and Pix1 as they stand,
// so it has to run while the paid charge is still loaded.
QStringList TfrmGeradorMultiPix::linhasComprovante(const Currency &pago)
{
    QString titulo;
    core::consulta(m_dados.Conexao, QStringLiteral("select first 1 TITULO_SISTEMA from CONFIG"), {}, [&](db::Query &q) {
        if (!q.isEmpty())
            titulo = q.fieldByName(QStringLiteral("TITULO_SISTEMA")).asString().trimmed();
    });
    const QVariantMap e = empresaPix(m_dados);
    // A missing company field gives empty text, so its receipt line stays in place with only the
    // fixed parts.
    const auto t = [&e](const char *c) { return e.value(QString::fromLatin1(c)).toString().trimmed(); };
    return {QStringLiteral("<n>") + titulo + QStringLiteral("</n>"),
            QStringLiteral("</linha_simples>"),
            QStringLiteral("<n><ce>COMPRA QR CODE PIX</ce></n>"),
            base::Clock::now().toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")),
            QStringLiteral("Valor pago:<ad><n>") + QStringLiteral("R$ ") + base::formatMoney(pago) + QStringLiteral("</n></ad>"),
            QStringLiteral("<ce>TRANSAÇÃO AUTORIZADA POR APLICATIVO</ce>"),
            QStringLiteral("</linha_simples>"),
            t("RAZAO"),
            t("ENDERECO") + QStringLiteral(", ") + t("BAIRRO") + QStringLiteral(", Nº ") + t("NUMERO") + QStringLiteral(", ") + t("CIDADE") +
                QStringLiteral(" - ") + t("UF"),
            QStringLiteral("CNPJ: ") + t("CNPJ"),
            QStringLiteral("ID do Banco de Transferencia: ") + Pix1.EndToEndId + QStringLiteral("<ad>Collector ID: ") + Pix1.ChavePIX() +
                QStringLiteral("</ad>"),
            QStringLiteral("ID de Transação: ") + sIDPix};
}

void TfrmGeradorMultiPix::ImprimeComprovante(const Currency &pago)
{
    const QStringList linhas = linhasComprovante(pago);
    const QString arquivo = base::pathJoin(base::programFolder(), QStringLiteral("ComprovantePIX.txt"));
    QFile f(arquivo);
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text))
        f.write(linhas.join(u'\n').toUtf8() + '\n');
    f.close();
    // A service set on this object takes precedence over the shared one; both may be null, which
    // is handled below as a printing failure.
    core::TDMImpressao *servico = impressao ? impressao : core::DMImpressao;
    try {
        if (servico)
            servico->ConfiguraImpressora(QString());
        // A missing service and an inactive printer are turned into the same local error.
        // ConfiguraImpressora runs first, so that Ativo is asked about the configured printer.
        if (!servico || !servico->DAZuPosPrinter1.Ativo())
            throw base::Error(QStringLiteral("Erro ao imprimir!"));
        servico->DAZuPosPrinter1.Buffer = linhas;
        servico->DAZuPosPrinter1.Imprimir();
    } catch (const base::Error &) {
        // The payment is recorded; only its paper receipt is missing.
        ui::dialogs().warning(QStringLiteral("Erro ao imprimir!"));
    }
    // Printing uses the list of lines, not this file, which is removed whether or not the printing
    // worked.
    QFile::remove(arquivo);
}

} // namespace pix
