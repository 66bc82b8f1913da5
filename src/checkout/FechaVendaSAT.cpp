// The CF-e of a SAT or MF-e company, from F4: the device in operation, the driver's model filled
// from the sale's NFC-e rows, the issue, the result stored on the row and the sale finished, then
// the extract printed.
#include "checkout/FechaVenda.h"

#include "checkout/FinanceiroVenda.h"
#include "checkout/LinhaVenda.h"

#include "core/CamposDataset.h"
#include "core/Consultas.h"
#include "core/Dados.h"
#include "documents/dfe/Conversao.h"
#include "documents/dfe/FuncoesFiscais.h"
#include "fiscal/DMSat.h"
#include "fiscal/Situacao.h"

#include "platform/base/Error.h"
#include "platform/base/Text.h"
#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/fiscalutil/Documento.h"
#include "platform/fiscalutil/Gtin.h"

using namespace dfe;

namespace checkout {

using base::Currency;
using core::campo;
using namespace docfiscal;
using namespace Qt::StringLiterals;

namespace {

QString texto(db::Query &q, const char *coluna)
{
    return campo(q, coluna).asString().trimmed();
}

// The means of payment of a payment kind: every kind has one, so that the entries always cover
// the total the device checks them against.
TpcnCodigoMP meioDoTipo(const QString &tipo)
{
    switch (tipo.isEmpty() ? char16_t(0) : tipo.at(0).toUpper().unicode()) {
    case 'D': return mpDinheiro;
    case 'Q': return mpCheque;
    case 'C':
    case 'A': return mpCartaodeCredito; // A: the card charged through TEF
    case 'E': return mpCartaodeDebito;
    case 'F': return mpCreditoLoja;
    case 'R': return mpValeRefeicao;
    case 'P': return mpValePresente;
    case 'O': return mpValeCombustivel;
    case 'B': return mpBoletoBancario;
    case 'I': return mpPagamentoInstantaneo;
    default: return mpOutros; // T, N, X, V and any other letter
    }
}

} // namespace

void TfrmFechaVenda::EmiteCFe()
{
    fiscal::TDMSat &s = dmSat();
    s.DAZuSAT1.DesInicializar();
    s.DAZuSAT1.Inicializar();
    if (!s.DAZuSAT1.ConsultarSAT().contains(u"8000"_s))
        throw base::Error(s.DAZuSAT1.ConsultarSAT());
    PreencheCFe();
    EnviaCFe();
    const devices::SatResposta &r = s.DAZuSAT1.Resposta();
    if (r.codigoDeRetorno != 6000)
        throw base::Error(u"%1 - %2"_s.arg(r.codigoDeErro).arg(r.mensagemRetorno));
    // Stored before the extract prints: a print that fails can never make a second F4 issue the
    // same sale again.
    GravaRetornoSAT();
    try {
        s.ImprimirExtrato();
    } catch (const base::Error &e) {
        ui::dialogs().error(e.message());
    }
}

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
                    det.nItem = ++nItem;
                    cfe::TProd &p = det.Prod;
                    const QString produto = texto(q, "ID_PRODUTO"), descricao = texto(q, "DESCRICAO");
                    const QString barra = base::onlyDigits(texto(q, "COD_BARRA"));
                    if (!barra.isEmpty() && !fiscalutil::gtinValido(barra))
                        throw base::Error(u"GTIN inválido: "_s + barra);
                    p.cEAN = barra;
                    p.cProd = produto;
                    p.xProd = descricao;
                    p.NCM = texto(q, "NCM");
                    p.CFOP = texto(q, "CFOP");
                    p.uCom = texto(q, "UNIDADE");
                    p.indRegra = irTruncamento;
                    p.qCom = campo(q, "QTD").asCurrency().toDouble();
                    p.vUnCom = campo(q, "PRECO").asCurrency().toDouble();
                    p.vDesc = campo(q, "VDESCONTO").asCurrency();
                    p.vOutro = campo(q, "OUTROS").asCurrency();
                    cfe::TImposto &imp = det.Imposto;
                    const QString cst = texto(q, "CST");
                    bool ok = false;
                    imp.ICMS.orig = StrToOrigemMercadoria(ok, cst.left(1));
                    if (!ok)
                        throw base::Error(u"Código origem \"%1\" inválida para o item \"%2 - %3\""_s.arg(cst.left(1), produto, descricao));
                    if (normal) {
                        imp.ICMS.CST = StrToCSTIcms(ok, cst.mid(1, 2));
                        if (!ok)
                            throw base::Error(
                                u"Código do CST \"%1\" inválido para o item \"%2 - %3\""_s.arg(cst.mid(1, 2), produto, descricao));
                        imp.ICMS.pICMS = campo(q, "ALIQ_ICMS").asCurrency();
                    } else {
                        imp.ICMS.CSOSN = StrToCSOSNIcms(ok, texto(q, "CSOSN"));
                        if (!ok)
                            throw base::Error(
                                u"Código do VSOSN \"%1\" inválido para o item \"%2 - %3\""_s.arg(texto(q, "CSOSN"), produto, descricao));
                    }
                    const bool cst49 = texto(q, "CSOSN") == u"500"_s || !normal;
                    imp.PIS.CST = cst49 ? pis49 : StrToCSTPis(ok, texto(q, "CST_PIS"));
                    if (!cst49 && !ok)
                        throw base::Error(
                            u"Código CST do Pis \"%1\" inválido para o item \"%2 - %3\""_s.arg(texto(q, "CST_PIS"), produto, descricao));
                    if (campo(q, "ALIQ_PIS_ICMS").asCurrency() > Currency()) {
                        imp.PIS.vBC = campo(q, "BASE_PIS_ICMS").asCurrency();
                        imp.PIS.pPIS = campo(q, "ALIQ_PIS_ICMS").asCurrency() / 100;
                    }
                    imp.COFINS.CST = cst49 ? cof49 : StrToCSTCofins(ok, texto(q, "CST_COFINS"));
                    if (!cst49 && !ok)
                        throw base::Error(u"Código CST do Cofins \"%1\" inválido para o item \"%2 - %3\""_s.arg(
                            texto(q, "CST_COFINS"), produto, descricao));
                    if (campo(q, "ALIQ_COFINS_ICMS").asCurrency() > Currency()) {
                        imp.COFINS.vBC = campo(q, "BASE_COFINS_ICMS").asCurrency();
                        imp.COFINS.pCOFINS = campo(q, "ALIQ_COFINS_ICMS").asCurrency() / 100;
                    }
                    imp.vItem12741 = campo(q, "TRIB_FED").asCurrency() + campo(q, "TRIB_EST").asCurrency() +
                                     campo(q, "TRIB_MUN").asCurrency();
                }
            });
        if (nItem == 0) {
            ui::dialogs().warning(u"Não Existe Produto Cadastrado Para Venda!\rVá na tela cadastro de produtos\r e marque a opção "
                                  "Permitir Venda"_s);
            return;
        }
        cfe.Total.DescAcrEntr.vDescSubtot = comoValor(m.value(u"DESCONTO"_s));
        cfe.Total.vCFeLei12741 =
            comoValor(m.value(u"TRIB_FED"_s)) + comoValor(m.value(u"TRIB_EST"_s)) + comoValor(m.value(u"TRIB_MUN"_s));

        // One entry per paid payment row by its kind; a card's authorisation is the TEF's or none.
        const Currency total = comoValor(m.value(u"TOTAL"_s));
        const Currency totalVenda =
            comoValor(linha(m_dados.Conexao, u"select TOTAL from VENDAS_MASTER where CODIGO = :V"_s, {{u"V"_s, venda.codigo}})
                          .value(u"TOTAL"_s));
        if (total == totalVenda) {
            core::consulta(m_dados.Conexao,
                           u"select P.TIPO, P.VALOR, P.FEZ_TEF, P.CODIGOAUTORIZACAO from VENDAS_FPG P where P.VENDAS_MASTER = :V "
                           "and P.VALOR > 0 order by P.CODIGO"_s,
                           {{u"V"_s, venda.codigo}}, [&](db::Query &q) {
                               for (q.first(); !q.eof(); q.next()) {
                                   cfe::TMPCollectionItem &mp = *cfe.Pagto.New();
                                   mp.cMP = meioDoTipo(texto(q, "TIPO"));
                                   mp.vMP = campo(q, "VALOR").asCurrency();
                                   if (mp.cMP == mpDinheiro && comoValor(m.value(u"DINHEIRO"_s)) > mp.vMP)
                                       mp.vMP = comoValor(m.value(u"DINHEIRO"_s));
                                   if (mp.cMP == mpCartaodeCredito || mp.cMP == mpCartaodeDebito) {
                                       mp.cAdmC = 999;
                                       if (texto(q, "FEZ_TEF") == u"S"_s)
                                           mp.cAut = texto(q, "CODIGOAUTORIZACAO");
                                   }
                               }
                           });
        }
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
    const QDateTime emissao = cfe.ide.Emissao();
    db::Transaction t(m_dados.Conexao);
    m_dados.Conexao.execSQL(
        u"update NFCE_MASTER set XML = :XML, CHAVE = :CHAVE, PROTOCOLO = '', SAT_NUMERO_CFE = :N, SAT_NUMERO_SERIE = :S, "
        "DATA_EMISSAO = :D, DATA_SAIDA = :D, HORA_EMISSAO = :H, HORA_SAIDA = :H, SITUACAO = 'T', FLAG = 'N', ABERTO = 'N', "
        "FK_VENDA = :V where CODIGO = :C"_s,
        {{u"XML"_s, QString::fromUtf8(cfe.XMLOriginal)},
         {u"CHAVE"_s, dfe::ChaveAcessoSemFormatacao(cfe.infCFe.ID)},
         {u"N"_s, cfe.ide.nCFe},
         {u"S"_s, QString::number(cfe.ide.nserieSAT)},
         {u"D"_s, emissao.date()},
         {u"H"_s, emissao.time()},
         {u"V"_s, venda.codigo},
         {u"C"_s, m_codigoNFCe}});
    t.commit();
    m_dados.Conexao.commit();
    FinanceiroVenda(m_dados, venda.codigo).FinalizaVenda(u"S"_s);
    ExcluiPagamentosZerados();
}

} // namespace checkout
