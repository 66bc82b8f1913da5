// The CF-e of a stored receipt, as the SAT screen sends it.
#include "fiscal/PreencheCFe.h"

#include "fiscal/DMSat.h"
#include "fiscal/PagamentosCFe.h"

#include "core/CamposDataset.h"
#include "core/Consultas.h"
#include "core/Dados.h"
#include "documents/dfe/Conversao.h"
#include "documents/dfe/FuncoesFiscais.h"

#include "platform/base/Error.h"
#include "platform/base/Text.h"
#include "platform/db/Query.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/fiscalutil/Documento.h"
#include "platform/fiscalutil/Gtin.h"

namespace fiscal {

using base::Currency;
using core::campo;
using namespace dfe;
using namespace Qt::StringLiterals;

namespace {

QString texto(db::Query &q, const char *coluna)
{
    return campo(q, coluna).asString().trimmed();
}

Currency valor(db::Query &q, const char *coluna)
{
    return campo(q, coluna).asCurrency();
}

} // namespace

// Reads the row `q` stands on and does not move it. Each check throws as soon as it fails, so
// `det` may be left half filled; the caller has to drop the document then.
void PreencheItemCFe(docfiscal::cfe::TDetCollectionItem &det, db::Query &q, bool regimeNormal)
{
    docfiscal::cfe::TProd &p = det.Prod;
    const QString produto = texto(q, "ID_PRODUTO"), descricao = texto(q, "DESCRICAO");
    // "SEM GTIN" and other texts without digits leave the barcode empty, unchecked.
    const QString barra = base::onlyDigits(texto(q, "COD_BARRA"));
    if (!barra.isEmpty() && !fiscalutil::gtinValido(barra))
        throw base::Error(u"GTIN inválido: "_s + u"o código \"%1\" não tem tamanho ou dígito verificador de GTIN"_s.arg(barra));
    p.cEAN = barra;
    p.cProd = produto;
    p.xProd = descricao;
    p.NCM = texto(q, "NCM");
    p.CEST.clear();
    p.CFOP = texto(q, "CFOP");
    p.uCom = texto(q, "UNIDADE");
    // No line total is set here. This rule says that quantity times price is cut to cents, not
    // rounded: 3 x 0.333 = 0.999 counts as 0.99.
    p.indRegra = irTruncamento;
    p.qCom = valor(q, "QTD").toDouble();
    p.vUnCom = valor(q, "PRECO").toDouble();
    p.vDesc = valor(q, "VDESCONTO");
    p.vOutro = valor(q, "OUTROS");
    det.infAdProd.clear();

    docfiscal::cfe::TImposto &imp = det.Imposto;
    // The column holds the origin digit followed by the two-digit situation: "060" is origin "0"
    // and CST "60". The origin is needed in both regimes, the situation only in the normal one.
    const QString cst = texto(q, "CST");
    bool ok = false;
    imp.ICMS.orig = StrToOrigemMercadoria(ok, cst.left(1));
    if (!ok)
        throw base::Error(u"Código origem \"%1\" inválida para o item \"%2 - %3\""_s.arg(cst.left(1), produto, descricao));
    const QString csosn = texto(q, "CSOSN");
    if (regimeNormal) {
        imp.ICMS.CST = StrToCSTIcms(ok, cst.mid(1, 2));
        if (!ok)
            throw base::Error(u"Código do CST \"%1\" inválido para o item \"%2 - %3\""_s.arg(cst.mid(1, 2), produto, descricao));
        imp.ICMS.pICMS = valor(q, "ALIQ_ICMS");
    } else {
        imp.ICMS.CSOSN = StrToCSOSNIcms(ok, csosn);
        if (!ok)
            throw base::Error(u"Código do VSOSN \"%1\" inválido para o item \"%2 - %3\""_s.arg(csosn, produto, descricao));
    }
    const bool cst49 = csosn == u"500"_s || !regimeNormal;
    // With `cst49` the converter is not called and `ok` still holds the result of the ICMS check,
    // which is why the test below looks at `cst49` first. The COFINS lines follow the same
    // pattern.
    imp.PIS.CST = cst49 ? pis49 : StrToCSTPis(ok, texto(q, "CST_PIS"));
    if (!cst49 && !ok)
        throw base::Error(u"Código CST do Pis \"%1\" inválido para o item \"%2 - %3\""_s.arg(texto(q, "CST_PIS"), produto, descricao));
    // The rate decides for both fields: with a rate of 0 the base goes out as 0 too, even when the
    // row stores one.
    const bool comPis = valor(q, "ALIQ_PIS_ICMS") > Currency();
    imp.PIS.vBC = comPis ? valor(q, "BASE_PIS_ICMS") : Currency();
    // The CF-e takes the rate as a fraction, so a stored 1.65 becomes 0.0165. The NF-e filling
    // passes the same column on undivided.
    imp.PIS.pPIS = comPis ? valor(q, "ALIQ_PIS_ICMS") / 100 : Currency();
    // PIS and COFINS are taxed by value here, so the fields for taxation by quantity stay at zero.
    imp.PIS.qBCProd = imp.PIS.vAliqProd = Currency();
    imp.COFINS.CST = cst49 ? cof49 : StrToCSTCofins(ok, texto(q, "CST_COFINS"));
    if (!cst49 && !ok)
        throw base::Error(
            u"Código CST do Cofins \"%1\" inválido para o item \"%2 - %3\""_s.arg(texto(q, "CST_COFINS"), produto, descricao));
    const bool comCofins = valor(q, "ALIQ_COFINS_ICMS") > Currency();
    imp.COFINS.vBC = comCofins ? valor(q, "BASE_COFINS_ICMS") : Currency();
    imp.COFINS.pCOFINS = comCofins ? valor(q, "ALIQ_COFINS_ICMS") / 100 : Currency();
    imp.COFINS.qBCProd = imp.COFINS.vAliqProd = Currency();
    imp.vItem12741 = valor(q, "TRIB_FED") + valor(q, "TRIB_EST") + valor(q, "TRIB_MUN");
}

bool PreencheCFe(core::TDados &dados, TDMSat &sat, const ReciboSat &recibo)
{
    db::Connection &conexao = dados.Conexao;
    db::Query cabecalho(conexao);
    // A sale may have several receipt rows; the cursor stays on the first, so the one with the
    // lowest CODIGO is used.
    cabecalho.setSql(u"select * from NFCE_MASTER where FK_VENDA = :V order by CODIGO"_s);
    cabecalho.paramByName(u"V"_s).setAsInteger(recibo.fkVenda);
    cabecalho.open();
    if (cabecalho.isEmpty())
        throw base::Error(u"Cupom da venda %1 não encontrado."_s.arg(recibo.fkVenda));
    db::Query itens(conexao);
    // The left join keeps an item whose product is gone. An inner join would drop it silently and
    // the items would no longer add up to the receipt.
    itens.setSql(u"select d.*, p.DESCRICAO from NFCE_DETALHE d left join PRODUTO p on p.CODIGO = d.ID_PRODUTO "
                 "where d.FKVENDA = :C order by d.ITEM, d.CODIGO"_s);
    itens.paramByName(u"C"_s).setAsInteger(int(campo(cabecalho, "CODIGO").asInteger()));
    itens.open();
    if (itens.isEmpty()) {
        ui::dialogs().warning(u"Não Existe Produto Cadastrado Para Venda!\rVá na tela cadastro de produtos\r e marque a opção "
                              "Permitir Venda"_s);
        return false;
    }

    // The driver's model is touched only from here on: a sale without a receipt or a receipt
    // without items has already left the function, and the CF-e held before is unchanged.
    docfiscal::TCFe &cfe = sat.CFeSAT.CFe;
    sat.InicializaCFe();
    cfe.ide.numeroCaixa = int(campo(cabecalho, "FK_CAIXA").asInteger());

    const int padrao = core::primeiroInteiro(conexao, u"select CLIENTE_PADRAO from VENDAS_PARAMETROS where EMPRESA = :E"_s,
                                             {{u"E"_s, dados.idEmpresa}});
    // For the default customer the document comes from the list row. Anything under 9 characters
    // once the punctuation is gone counts as not given; a CPF has 11 and a CNPJ 14. Other
    // customers take the document stored on the receipt, with no length test.
    if (recibo.idCliente == padrao) {
        const QString documento = fiscalutil::documentoSemPontuacao(recibo.cpfNota);
        cfe.Dest.CNPJCPF = documento.size() < 9 ? QString() : documento;
        cfe.Dest.xNome = u"CONSUMIDOR FINAL"_s;
    } else {
        cfe.Dest.CNPJCPF = fiscalutil::documentoSemPontuacao(texto(cabecalho, "CPF_NOTA"));
        cfe.Dest.xNome = core::linha(conexao, u"select RAZAO from PESSOA where CODIGO = :ID"_s,
                                     {{u"ID"_s, int(campo(cabecalho, "ID_CLIENTE").asInteger())}})
                             .value(u"RAZAO"_s)
                             .toString()
                             .trimmed();
    }
    cfe.Entrega = docfiscal::cfe::TEntrega();

    // The regime is read from the driver's configuration, not from the database, so the ICMS group
    // agrees with the issuer data the driver works with.
    const bool normal = sat.DAZuSAT1.Config.emit_cRegTrib == devices::SatRegTrib::RTRegimeNormal;
    int nItem = 0;
    for (itens.first(); !itens.eof(); itens.next()) {
        docfiscal::cfe::TDetCollectionItem &det = *cfe.Det.New();
        // Items are numbered anew from 1 without gaps: rows with ITEM 1, 3 and 4 go out as 1, 2
        // and 3.
        det.nItem = ++nItem;
        PreencheItemCFe(det, itens, normal);
    }
    cfe.Total.DescAcrEntr.vDescSubtot = valor(cabecalho, "DESCONTO");
    cfe.Total.vCFeLei12741 = valor(cabecalho, "TRIB_FED") + valor(cabecalho, "TRIB_EST") + valor(cabecalho, "TRIB_MUN");

    const Currency total = valor(cabecalho, "TOTAL");
    // The sale's payment rows are used only while the stored total equals the one in the list row.
    // Otherwise one cash line carries the stored total: a receipt of 80 against a list row of 100
    // gives a single line of 80, whatever the sale's rows say.
    if (total == recibo.total) {
        QList<PagamentoVenda> pagamentos;
        // The kind comes from the active payment form, else from the payment row itself. ATIVO is
        // tested in the join and not in the where clause, since there it would discard payments
        // whose form was deactivated later.
        core::consulta(conexao,
                       u"select coalesce(f.TIPO, p.TIPO) as TIPO, p.VALOR, p.FEZ_TEF, p.CODIGOAUTORIZACAO from VENDAS_FPG p "
                       "left join FORMA_PAGAMENTO f on f.CODIGO = p.ID_FORMA and f.ATIVO = 'S' "
                       "where p.VENDAS_MASTER = :V order by p.CODIGO"_s,
                       {{u"V"_s, recibo.fkVenda}}, [&](db::Query &q) {
                           for (q.first(); !q.eof(); q.next())
                               pagamentos << PagamentoVenda{texto(q, "TIPO"), valor(q, "VALOR"), texto(q, "FEZ_TEF") == u"S"_s,
                                                            texto(q, "CODIGOAUTORIZACAO")};
                       });
        PreenchePagamentosCFe(cfe, pagamentos, recibo.dinheiro);
    } else {
        docfiscal::cfe::TMPCollectionItem &mp = *cfe.Pagto.New();
        mp.cMP = mpDinheiro;
        mp.vMP = total;
    }
    return true;
}

void GravaCFeAceito(db::Connection &conexao, int codigo, const docfiscal::TCFe &cfe)
{
    // Read once, so that emission and exit get the same date and time.
    const QDateTime emissao = cfe.ide.Emissao();
    conexao.execSQL(u"update NFCE_MASTER set PROTOCOLO = '', XML = :XML, CHAVE = :CHAVE, SAT_NUMERO_CFE = :N, "
                    "SAT_NUMERO_SERIE = :S, FLAG = 'N', ABERTO = 'N', SITUACAO = 'T', DATA_EMISSAO = :D, DATA_SAIDA = :D, "
                    "HORA_EMISSAO = :H, HORA_SAIDA = :H where CODIGO = :C"_s,
                    {{u"XML"_s, QString::fromUtf8(cfe.XMLOriginal)},
                     {u"CHAVE"_s, dfe::ChaveAcessoSemFormatacao(cfe.infCFe.ID)},
                     {u"N"_s, cfe.ide.nCFe},
                     {u"S"_s, QString::number(cfe.ide.nserieSAT)},
                     {u"D"_s, emissao.date()},
                     {u"H"_s, emissao.time()},
                     {u"C"_s, codigo}});
}

} // namespace fiscal
