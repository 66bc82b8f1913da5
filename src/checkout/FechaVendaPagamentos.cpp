// The payment steps of F10 after the postings: the card step through the TEF form with its voucher
// tef.txt, and the PIX step through the PIX dialog the company's setting chooses.
#include "checkout/FechaVenda.h"

#include "checkout/LinhaVenda.h"

#include "core/CamposDataset.h"
#include "core/Consultas.h"
#include "core/DMImpressao.h"
#include "core/Dados.h"

#include "pix/AguardarGeracaoPix.h"
#include "pix/GeradorMultiPix.h"
#include "pix/GeradorPixMercadoPago.h"
#include "pix/RegistroPix.h"
#include "sale/Comandas.h"
#include "terminal/TEF.h"

#include "platform/base/Error.h"
#include "platform/db/Query.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/fiscalutil/Documento.h"

#include <QFile>

namespace checkout {

using base::Currency;
using core::campo;

// Collects a sale's card and PIX payments. The card step sends each card still open to a terminal
// form, rereading the totals as it goes, and once the card and paid totals match it transmits the
// receipt and prints the voucher. The PIX step takes the sale's PIX amount, picks a dialog by the
// company's bank number and records approval in bPixJaFeito. The card step shows its base::Error
// messages itself, while a refused PIX is thrown to the caller. The screens and the transmission
// are optional hooks, skipped when unset.
terminal::TFrmTEF &TfrmFechaVenda::formTEF()
{
    return tef ? *tef : terminal::FrmTEF(m_dados);
}

// An unset hook makes this a no-op. Errors from the hook pass through to PagamentoTEF, which holds
// them back until the voucher is printed.
void TfrmFechaVenda::transmiteOnline()
{
    if (transmiteNFCe)
        transmiteNFCe();
}

bool TfrmFechaVenda::PagamentoTEF()
{
    terminal::TFrmTEF &t = formTEF();
    bool resultado = false;
    try {
        t.ConfiguraDoTerminal();
        t.VerificarTestePayGo();
        t.StatusPagamento();
        struct Cartao {
            int codigo;
            QString tipo;
            Currency valor;
        };
        // The open cards are copied into a list first, so the loop below does not depend on the
        // query. A null FEZ_TEF counts as 'N', and cards already marked otherwise are left out, so
        // concluding again does not charge them twice.
        QList<Cartao> cartoes;
        core::consulta(m_dados.Conexao,
                       QStringLiteral("select P.CODIGO, P.TIPO, P.VALOR from VENDAS_FPG P join FORMA_PAGAMENTO F on F.CODIGO = P.ID_FORMA "
                                      "where P.VENDAS_MASTER = :V and P.TIPO in ('C', 'E') and P.VALOR > 0 and "
                                      "coalesce(P.FEZ_TEF, 'N') = 'N' and F.USA_TEF = 'S' order by P.CODIGO"),
                       {{"V", venda.codigo}}, [&](db::Query &q) {
                           for (q.first(); !q.eof(); q.next())
                               cartoes << Cartao{int(campo(q, "CODIGO").asInteger()), campo(q, "TIPO").asString(),
                                                 campo(q, "VALOR").asCurrency()};
                       });
        // Concluding again after every card was paid: nothing is left, so the sale goes on.
        if (cartoes.isEmpty())
            return TotalCartoesTEF() == TotalPagoTEF();
        for (const Cartao &c : cartoes) {
            // Both totals are read again for each card because the previous one may have changed
            // what is paid.
            t.FTotalVenda = TotalCartoesTEF();
            t.FTotalPago = TotalPagoTEF();
            // The query lets through only types C and E, so the 04 branch always means E.
            resultado = t.AdicionarPagamento(c.tipo == QLatin1String("C") ? QStringLiteral("03") : QStringLiteral("04"), c.codigo,
                                             t.FTotalPago, c.valor);
            // A declined card stops here: the cards after it would leave it unpaid.
            if (!resultado)
                break;
        }
        if (resultado && TotalCartoesTEF() == TotalPagoTEF()) {
            QString erroOnline;
            // This inner catch keeps a transmission error away from the outer one, which would
            // call CancelarVenda after the cards were paid and skip the voucher.
            try {
                transmiteOnline();
            } catch (const base::Error &e) {
                erroOnline = e.message();
            }
            ImprimeComprovanteTEF();
            // The card is paid and its voucher printed; the operator must still learn that the
            // receipt was not issued.
            if (!erroOnline.isEmpty())
                ui::dialogs().error(erroOnline);
        }
    } catch (const base::Error &e) {
        t.CancelarVenda();
        ui::dialogs().error(e.message());
    }
    return resultado;
}

// Uses the same form as the payment loop, through formTEF. mImpressao is read only after TVenda
// and FinalizarVenda have run, so keep that order.
void TfrmFechaVenda::ImprimeComprovanteTEF()
{
    terminal::TFrmTEF &t = formTEF();
    t.TVenda(venda.codigo, terminal("COLUNAS").toInt(), TotalPagoTEF(), TotalCartoesTEF());
    t.FinalizarVenda();
    sale::imprimeComanda(impressao ? impressao : core::DMImpressao, QString(), QStringLiteral("tef.txt"), t.mImpressao);
}

void TfrmFechaVenda::PagamentoPIX()
{
    const Currency valorPix = m_dados.BuscaValor(venda.codigo, QStringLiteral("I"));
    if (valorPix <= Currency())
        return;
    pix::TfrmGerarPixNormalQrCode escolha;
    if (mostraEscolhaPix)
        mostraEscolhaPix(escolha);
    // bPixJaFeito stays set after an approval, so concluding again does not charge the PIX twice.
    if (escolha.vGerar == pix::TNormal || bPixJaFeito)
        return;

    const QVariantMap e = pix::empresaPix(m_dados);
    const auto texto = [&e](const char *c) { return e.value(QString::fromLatin1(c)).toString().trimmed(); };
    // A missing or non-numeric setting converts to 0 and so takes the banco 0 branch.
    const int banco = e.value(QStringLiteral("API_PIX_BANCO")).toInt();
    // The payer of the dialogs that take one: the receipt's document and its customer, or a
    // consumer without a document.
    QString email = QStringLiteral("pagador.pix@example.com"), nome, sobrenome, doc;
    const bool comDocumento = DocumentoValido(venda.cpfNota);
    if (comDocumento) {
        core::consulta(m_dados.Conexao, QStringLiteral("select RAZAO, FANTASIA, EMAIL1 from PESSOA where CODIGO = :C"),
                       {{"C", venda.idCliente}}, [&](db::Query &q) {
                           // With no customer row the names stay empty and the default e-mail
                           // stands, but the document is still filled in below.
                           if (q.isEmpty())
                               return;
                           const QString mail = campo(q, "EMAIL1").asString().trimmed();
                           if (mail.contains(u'@'))
                               email = mail;
                           nome = campo(q, "RAZAO").asString();
                           sobrenome = campo(q, "FANTASIA").asString();
                       });
        doc = fiscalutil::documentoSemPontuacao(venda.cpfNota);
    }
    const QString descricao = QStringLiteral("Referente a Venda Num: ") + QString::number(venda.codigo);

    bool aprovado = false;
    QString recusa = QStringLiteral("PAGAMENTO PIX CANCELADO, VERIFIQUE E TENTE NOVAMENTE!");
    if (banco == 0) {
        // Incomplete settings leave quietly: no error is thrown and bPixJaFeito is unchanged.
        // Values are trimmed, so a token made only of blanks counts as empty.
        if (texto("USAAPIPIX_BB") != QLatin1String("S") || texto("BASICTOKEN_BB").isEmpty() || texto("APPKEY_BB").isEmpty())
            return;
        pix::TfrmGeradorMultiPix d(m_dados);
        d.rValorTotalPix = valorPix;
        d.iCodVenda = venda.codigo;
        d.sDescricao = descricao;
        d.sEmail = email;
        d.sNome = nome, d.sSobreNome = sobrenome, d.sDoc = doc;
        if (mostraMultiPix)
            mostraMultiPix(d);
        aprovado = d.bAprovado;
    } else if (banco == 5) {
        pix::TfrmAguardarGeracaoPix d(m_dados);
        d.rValorTotalPix = valorPix;
        d.iCodVenda = QString::number(venda.codigo);
        // Sale 123 goes out as "123" in iCodVenda and "PV123" in nVenda. This dialog takes no
        // payer data.
        d.nVenda = QStringLiteral("PV") + QString::number(venda.codigo);
        if (mostraPixEstatico)
            mostraPixEstatico(d);
        aprovado = d.bAprovado;
        // The QR code image is deleted whether or not the payment was approved, before a refusal
        // can throw below.
        if (!d.sDirQrCodePNG.isEmpty() && QFile::exists(d.sDirQrCodePNG))
            QFile::remove(d.sDirQrCodePNG);
        recusa = QStringLiteral("PAGAMENTO PIX NÃO RECEBIDO, TENTE NOVAMENTE!");
    } else if (banco == 6) {
        if (texto("USAAPIPIX_MERCADOPAGO") != QLatin1String("S") || texto("ACCESSTOKEN_MERCADOPAGO").isEmpty())
            return;
        pix::TfrmGeradorPixMercadoPago d(m_dados);
        d.rValorTotalPix = valorPix;
        d.iCodVenda = venda.codigo;
        d.sDescricao = descricao;
        d.sEmail = email;
        d.sNome = comDocumento ? nome : QStringLiteral("CONSUMIDOR");
        d.sSobreNome = comDocumento ? sobrenome : QStringLiteral("FINAL");
        d.sDoc = comDocumento ? doc : QStringLiteral("00000000000");
        if (mostraPixMercadoPago)
            mostraPixMercadoPago(d);
        aprovado = d.bAprovado;
    } else {
        return;
    }
    // Stored before the throw, so a refusal leaves the flag false and the operator can try again.
    bPixJaFeito = aprovado;
    if (!aprovado)
        throw base::Error(recusa);
}

} // namespace checkout
