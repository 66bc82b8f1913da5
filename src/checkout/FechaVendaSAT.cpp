// The CF-e of a SAT or MF-e company, from F4: the device in operation, the driver's model filled
// from the sale's NFC-e rows, the issue, the result stored on the row and the sale finished, then
// the extract printed.
#include "checkout/FechaVenda.h"

#include "checkout/FinanceiroVenda.h"
#include "checkout/LinhaVenda.h"

#include "core/CamposDataset.h"
#include "core/Consultas.h"
#include "core/Dados.h"
#include "documents/dfe/FuncoesFiscais.h"
#include "fiscal/DMSat.h"
#include "fiscal/PagamentosCFe.h"
#include "fiscal/PreencheCFe.h"
#include "fiscal/Situacao.h"

#include "platform/base/Error.h"
#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/fiscalutil/Documento.h"
#include "platform/db/UnitOfWork.h"

using namespace dfe;

namespace checkout {

using base::Currency;
using core::campo;
using namespace docfiscal;
using namespace Qt::StringLiterals;

namespace {

// Issues the CF-e of a sale through the SAT device and closes the sale with it. EmiteCFe drives
// the sequence: it restarts the device, fills the shared s.CFeSAT.CFe model, sends it, checks the
// reply, stores the result, finishes the sale and then prints. The steps pass nothing to each
// other directly; they share the object returned by dmSat(), the NFC-e code in m_codigoNFCe and
// the open venda. That makes the order binding, since sending uses the model PreencheCFe left
// behind and storing reads the same model after the send.
QString texto(db::Query &q, const char *coluna)
{
    return campo(q, coluna).asString().trimmed();
}

} // namespace

void TfrmFechaVenda::EmiteCFe()
{
    // The device is released and opened again for each issue, so the query below runs on a fresh
    // session.
    fiscal::TDMSat &s = dmSat();
    s.DAZuSAT1.DesInicializar();
    s.DAZuSAT1.Inicializar();
    // Readiness is judged by finding the text 8000 in the device's answer. Otherwise the device is
    // queried a second time so that its current answer becomes the error text, and no part of the
    // CF-e has been built yet.
    if (!s.DAZuSAT1.ConsultarSAT().contains(u"8000"_s))
        throw base::Error(s.DAZuSAT1.ConsultarSAT());
    PreencheCFe();
    EnviaCFe();
    const devices::SatResposta &r = s.DAZuSAT1.Resposta();
    // A send that raised no exception can still carry a refusal, so the return code is tested too.
    // Throwing here comes before GravaRetornoSAT, which leaves the sale unfinished.
    if (r.codigoDeRetorno != 6000)
        throw base::Error(u"%1 - %2"_s.arg(r.codigoDeErro).arg(r.mensagemRetorno));
    // Stored before the extract prints: a print that fails can never make a second F4 issue the
    // same sale again.
    GravaRetornoSAT();
    try {
        s.ImprimirExtrato();
    } catch (const base::Error &e) {
        // The error is shown and not rethrown, because the sale is already stored and finished at
        // this point and the caller must not take it for a failed issue.
        ui::dialogs().error(e.message());
    }
}

// Sends the model filled by PreencheCFe. On failure it joins the exception's text with the error
// code and message of the last device reply, so the operator sees both causes in one error.
void TfrmFechaVenda::EnviaCFe()
{
    fiscal::TDMSat &s = dmSat();
    try {
        s.CFeSAT.EnviarDadosVenda();
    } catch (const base::Error &e) {
        const devices::SatResposta &r = s.DAZuSAT1.Resposta();
        throw base::Error(u"Ocorreu o seguinte erro ao tentar enviar o CF-e:\r\n"_s + e.message() + u"\r\n"_s + u"\r\n"_s +
                          u"%1 - %2"_s.arg(r.codigoDeErro).arg(r.mensagemRetorno));
    }
}

// Copies the sale from the NFCE_MASTER and NFCE_DETALHE rows of m_codigoNFCe into the CF-e model:
// recipient, items, totals and payments.
void TfrmFechaVenda::PreencheCFe()
{
    fiscal::TDMSat &s = dmSat();
    TCFe &cfe = s.CFeSAT.CFe;
    try {
        const QVariantMap m = linha(m_dados.Conexao, u"select * from NFCE_MASTER where CODIGO = :C"_s, {{u"C"_s, m_codigoNFCe}});
        cfe.RetirarAcentos = true;
        cfe.IdentarXML = true;
        cfe.TamanhoIdentacao = 3;
        s.InicializaCFe();
        cfe.ide.numeroCaixa = m_dados.idCaixa;

        // The recipient: a document only when it is a valid CPF or CNPJ.
        const QString documento = fiscalutil::documentoSemPontuacao(m.value(u"CPF_NOTA"_s).toString());
        if (!documento.isEmpty() && DocumentoValido(documento))
            cfe.Dest.CNPJCPF = documento;
        // The default customer gets a fixed name, while others are looked up in PESSOA. The
        // document above comes from CPF_NOTA, so it is independent of which name is used.
        if (venda.idCliente == clientePadrao()) {
            cfe.Dest.xNome = u"CONSUMIDOR FINAL"_s;
        } else {
            cfe.Dest.xNome = linha(m_dados.Conexao, u"select RAZAO from PESSOA where CODIGO = :C"_s, {{u"C"_s, venda.idCliente}})
                                 .value(u"RAZAO"_s)
                                 .toString()
                                 .trimmed();
        }

        const bool normal = s.DAZuSAT1.Config.emit_cRegTrib == devices::SatRegTrib::RTRegimeNormal;
        int nItem = 0;
        core::consulta(
            m_dados.Conexao,
            u"select D.*, P.DESCRICAO from NFCE_DETALHE D left join PRODUTO P on P.CODIGO = D.ID_PRODUTO where D.FKVENDA = :C "
            "order by D.ITEM, D.CODIGO"_s,
            {{u"C"_s, m_codigoNFCe}}, [&](db::Query &q) {
                for (q.first(); !q.eof(); q.next()) {
                    cfe::TDetCollectionItem &det = *cfe.Det.New();
                    // Items are numbered 1, 2, 3 in reading order and not by the stored ITEM, so
                    // rows with ITEM 1, 2 and 5 leave here without a gap. D.CODIGO settles the
                    // order of equal ITEM values.
                    det.nItem = ++nItem;
                    fiscal::PreencheItemCFe(det, q, normal);
                }
            });
        if (nItem == 0) {
            ui::dialogs().warning(u"Não Existe Produto Cadastrado Para Venda!\rVá na tela cadastro de produtos\r e marque a opção "
                                  "Permitir Venda"_s);
            return;
        }
        cfe.Total.DescAcrEntr.vDescSubtot = comoValor(m.value(u"DESCONTO"_s));
        // The approximate tax total is the sum of the federal, state and municipal parts, for
        // example 4.00 + 6.00 + 1.50 = 11.50.
        cfe.Total.vCFeLei12741 =
            comoValor(m.value(u"TRIB_FED"_s)) + comoValor(m.value(u"TRIB_EST"_s)) + comoValor(m.value(u"TRIB_MUN"_s));

        // One entry per paid payment row by its kind, the cash handed over on one line.
        const Currency total = comoValor(m.value(u"TOTAL"_s));
        const Currency totalVenda =
            comoValor(linha(m_dados.Conexao, u"select TOTAL from VENDAS_MASTER where CODIGO = :V"_s, {{u"V"_s, venda.codigo}})
                          .value(u"TOTAL"_s));
        // The payment rows belong to the whole sale, so they are used only when the receipt covers
        // all of it. With a receipt of 80.00 for a sale of 100.00 they would add up to too much,
        // and the fallback below declares 80.00 as cash.
        if (total == totalVenda) {
            QList<fiscal::PagamentoVenda> pagamentos;
            core::consulta(m_dados.Conexao,
                           u"select P.TIPO, P.VALOR, P.FEZ_TEF, P.CODIGOAUTORIZACAO from VENDAS_FPG P where P.VENDAS_MASTER = :V "
                           "and P.VALOR > 0 order by P.CODIGO"_s,
                           {{u"V"_s, venda.codigo}}, [&](db::Query &q) {
                               for (q.first(); !q.eof(); q.next())
                                   pagamentos << fiscal::PagamentoVenda{texto(q, "TIPO"), campo(q, "VALOR").asCurrency(),
                                                                        texto(q, "FEZ_TEF") == u"S"_s,
                                                                        texto(q, "CODIGOAUTORIZACAO")};
                           });
            fiscal::PreenchePagamentosCFe(cfe, pagamentos, comoValor(m.value(u"DINHEIRO"_s)));
        }
        // Also reached when the totals agree but no payment entry was added, so the model leaves
        // with at least one payment.
        if (cfe.Pagto.Count() == 0) {
            cfe::TMPCollectionItem &mp = *cfe.Pagto.New();
            mp.cMP = mpDinheiro;
            mp.vMP = total;
        }
    } catch (const base::Error &e) {
        throw base::Error(u"Erro ao processar pagamentos: "_s + e.message());
    }
}

void TfrmFechaVenda::GravaRetornoSAT()
{
    fiscal::TDMSat &s = dmSat();
    const TCFe &cfe = s.CFeSAT.CFe;
    progresso({u"100"_s});
    db::unitOfWork(m_dados.Conexao, [&] {
        fiscal::GravaCFeAceito(m_dados.Conexao, m_codigoNFCe, cfe);
        // The link to the sale must be written before FinalizaVenda, which finds the receipt
        // number by FK_VENDA.
        m_dados.Conexao.execSQL(u"update NFCE_MASTER set FK_VENDA = :V where CODIGO = :C"_s,
                                {{u"V"_s, venda.codigo}, {u"C"_s, m_codigoNFCe}});
    });
    // Finishing runs in its own unit of work after the result is stored. It opens no dialog, so no
    // windows are handed over.
    FinanceiroVenda(m_dados, venda.codigo).FinalizaVenda(u"S"_s);
    ExcluiPagamentosZerados();
}

} // namespace checkout
