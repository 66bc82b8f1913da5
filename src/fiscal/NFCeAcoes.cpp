// Changing receipts after they were issued: cancellation with the reversal of the sale, number
// voiding, recovery of lost answers and the rebuilding of a receipt's items from its XML.
#include "fiscal/NFCe.h"

#include "fiscal/DmNFe.h"
#include "fiscal/Situacao.h"

#include "core/CamposDataset.h"
#include "core/DMEstoque.h"
#include "core/Dados.h"
#include "documents/dfe/Conversao.h"
#include "documents/nfe/NotasFiscais.h"
#include "platform/base/Clock.h"
#include "platform/base/Error.h"
#include "platform/db/Connection.h"
#include "platform/dialogs/Dialogs.h"

namespace fiscal {

using base::Currency;
using core::campo;
using namespace Qt::StringLiterals;


// Deals with the tax authority first and changes the shop's own records only after its answer, in
// a transaction where stock or money moves. Cancelar reverses the sale through EstornaVenda,
// Inutilizar marks the voided numbers, and Recuperar books the fiscal stock of rows it brings
// back; each reloads the list at the end. Before the component is used, abreEmpresa comes first,
// then preparaImpressora, which reads the terminal row it opened, then ConfiguraNFe.
// RecuperaItensXML stands apart: it works on the XML it is given and leaves the list alone.
void TfrmNFCe::Cancelar()
{
    const int codigo = CodigoAtual();
    if (codigo == 0)
        return;
    // A receipt cancelled before has had its sale reversed: doing it again would put the stock
    // and the money back twice.
    if (campoAtual("SITUACAO").trimmed() == SituacaoNFCe::Cancelado) {
        ui::dialogs().warning(u"NFC-e já cancelada!"_s);
        return;
    }
    abreEmpresa();
    preparaImpressora();
    m_nfe.ConfiguraNFe(u"NFCe"_s);
    // Taken from the row before the authority is asked, so the reversal further down does not
    // depend on where the list stands by then.
    const int venda = int(campo(qryNFCe, "FK_VENDA").asInteger());
    const QString motivo = ui::dialogs().inputBox(u"Cancelamento"_s, u"Justificativa do Cancelamento"_s, QString());
    try {
        // A false result or an error ends the method here, with the list reloaded and the sale's
        // reversal not started.
        if (!m_nfe.CancelaNFe(campoAtual("XML"), motivo, codigo, u"NFCe"_s, SituacaoNFCe::Cancelado)) {
            localiza();
            return;
        }
    } catch (const base::Error &erro) {
        ui::dialogs().warning(erro.message());
        localiza();
        return;
    }
    // The authority holds the cancellation: the sale's reversal goes in whole or not at all, and
    // a reversal that cannot be made is said, never half done.
    try {
        db::Transaction t(m_dados.Conexao);
        // A receipt without a linked sale has no stock or money to reverse there; only its fiscal
        // movement is booked back.
        const QStringList remessas = venda > 0 ? EstornaVenda(venda) : QStringList();
        baixaFiscal(codigo, u"E"_s);
        t.commit();
        // Deleted files do not come back with a rollback, so they go only after the commit;
        // removing them earlier would lose them even when the reversal is undone.
        core::TDados::ApagaArquivosRemessa(remessas);
        ui::dialogs().information(u"Cancelamento realizado com sucesso!"_s);
    } catch (const base::Error &erro) {
        ui::dialogs().error(u"A NFC-e foi cancelada na SEFAZ, mas o estorno da venda não pôde ser feito:\r\n"_s +
                            erro.message());
    }
    localiza();
}

// Commits nothing itself, so an error in a later step has to reach the caller for the earlier ones
// to be undone. The money goes first, then each item that was not cancelled, and the sale's status
// last.
QStringList TfrmNFCe::EstornaVenda(int fkVenda)
{
    const QStringList remessas = m_dados.EstornaFinanceiro(fkVenda);
    db::Query itens(m_dados.Conexao);
    // A cancelled item moved no stock out, so it puts none back.
    itens.setSql(u"select ID_PRODUTO, QTD, ID_SERIAL, FK_GRADE from VENDAS_DETALHE "
                 "where FKVENDA = :V and coalesce(SITUACAO, '') <> 'C' order by ITEM"_s);
    itens.paramByName(u"V"_s).setAsInteger(fkVenda);
    itens.open();
    for (itens.first(); !itens.eof(); itens.next()) {
        const int produto = int(campo(itens, "ID_PRODUTO").asInteger());
        // The quantity sold goes back in full: an item with QTD 2 and a variant puts 2 back on the
        // product, passes 2 to its composition and puts 2 back on the variant.
        const Currency qtd = campo(itens, "QTD").asCurrency();
        if (const int serial = int(campo(itens, "ID_SERIAL").asInteger()); serial > 0)
            // The serial number is free again; the data module's own freeing commits at once, so
            // the same update runs here inside the reversal's unit.
            m_dados.Conexao.execSQL(u"update PRODUTO_SERIAL set DOC_SAIDA = null, SITUACAO = null, DATA_BAIXA = null "
                                    "where CODIGO = :C"_s,
                                    {{u"C"_s, serial}});
        m_estoque.AtualizaEstoque(produto, qtd, 0, u"E"_s, u"R"_s);
        m_estoque.AtualizaComposicao(produto, qtd, 0, u"E"_s, u"R"_s);
        if (const int grade = int(campo(itens, "FK_GRADE").asInteger()); grade > 0)
            m_estoque.AtualizaGrade(produto, grade, qtd, u"E"_s, Currency());
    }
    // The sale of a cancelled receipt is cancelled too.
    m_dados.Conexao.execSQL(u"update VENDAS_MASTER set SITUACAO = 'C' where CODIGO = :V"_s, {{u"V"_s, fkVenda}});
    return remessas;
}

// The range starts as a single number: a current row numbered 120 gives 120 to 120, which the user
// can widen. The year is today's, not the receipt's. The component is configured here, and
// Inutilizar does not configure it again.
TfrmNFCe::Inutilizacao TfrmNFCe::PreparaInutilizacao()
{
    abreEmpresa();
    preparaImpressora();
    m_nfe.ConfiguraNFe(u"NFCe"_s);
    Inutilizacao d;
    d.Ano = QString::number(base::Clock::today().year());
    d.Modelo = u"65"_s;
    d.Serie = campoAtual("SERIE").trimmed();
    d.NumeroInicial = d.NumeroFinal = campoAtual("NUMERO").trimmed();
    return d;
}

void TfrmNFCe::Inutilizar(const Inutilizacao &dados)
{
    const int inicial = TdmNFe::Inteiro(dados.NumeroInicial), final = TdmNFe::Inteiro(dados.NumeroFinal);
    abreEmpresa();
    try {
        // The rows are marked only after a true result, so a range that was not accepted changes
        // no receipt here.
        if (m_nfe.Inutilizar(dados.Justificativa, empresa("CNPJ"), dados.Ano, dados.Modelo, dados.Serie, inicial,
                             final, u"NFCe"_s)) {
            // The authority's answer file stays where the component saved it: it is the proof.
            const QList<int> mantidas = MarcaInutilizadas(dados.Serie.trimmed(), inicial, final);
            QString texto = u"Inutilizado com sucesso!"_s;
            // MarcaInutilizadas returns the numbers it left alone: voiding 10 to 12 with 11
            // authorised still succeeds, and the message names 11 as not marked.
            if (!mantidas.isEmpty()) {
                QStringList numeros;
                for (int n : mantidas)
                    numeros << QString::number(n);
                texto += u"\r\nAs NFC-e "_s + numeros.join(u", "_s) +
                         u" têm documento autorizado ou cancelado e não foram marcadas como inutilizadas."_s;
            }
            ui::dialogs().information(texto);
        }
    } catch (const base::Error &erro) {
        ui::dialogs().warning(erro.message());
    }
    localiza();
}

// A row with a null MODELO counts as model 65. Company, series and number stay as :E, :S and :N
// for the caller to bind.
QString TfrmNFCe::sqlDoNumero() const
{
    return u"select CODIGO, SITUACAO from NFCE_MASTER where FKEMPRESA = :E and SERIE = :S and NUMERO = :N "
           "and coalesce(MODELO, '65') = '65'"_s;
}

// Tells whether a number already belongs to a document the authority holds. Such a row must keep
// its status, key and items when a range around it is voided.
bool TfrmNFCe::documentoProprio(const QString &situacao) const
{
    return situacao == SituacaoNFCe::Transmitido || situacao == SituacaoNFCe::Cancelado;
}

void TfrmNFCe::marcaInutilizada(int codigo)
{
    m_dados.Conexao.execSQL(u"update NFCE_MASTER set SITUACAO = 'I', CHAVE = :CH where CODIGO = :C"_s,
                            {{u"CH"_s, ChaveNaoGerada}, {u"C"_s, codigo}});
    // In NFCE_DETALHE, FKVENDA holds the receipt's CODIGO, not the sale's; the link to the sale is
    // FK_VENDA in NFCE_MASTER. Passing the sale's code here would delete another receipt's items.
    m_dados.Conexao.execSQL(u"delete from NFCE_DETALHE where FKVENDA = :C"_s, {{u"C"_s, codigo}});
}

void TfrmNFCe::Recuperar()
{
    if (CodigoAtual() == 0)
        return;
    abreEmpresa();
    preparaImpressora();
    m_nfe.ConfiguraNFe(u"NFCe"_s);
    // "All" means from the current row to the end: started on row 3 of 5, the loop handles rows 3,
    // 4 and 5. Answering no handles the current row alone.
    const bool todos = ui::dialogs().question(u"Deseja Recuperar Todos?"_s, u"Confirmação"_s);
    // One recovery and recover-all do the same for each row: the row and its fiscal stock.
    QStringList falhas;
    for (; !qryNFCe.eof(); qryNFCe.next()) {
        const int codigo = CodigoAtual();
        // Read before the recovery, because the stock decision below depends on the status the row
        // had until now, not on the one it gets.
        const QString antes = campoAtual("SITUACAO").trimmed();
        try {
            // One transaction for each row: a failure undoes that row only, is noted with its
            // number, and the loop goes on. The notes are shown together at the end.
            db::Transaction t(m_dados.Conexao);
            // A false result raises nothing and adds no failure line; the row only skips the stock
            // booking.
            const bool recuperada = m_nfe.RecuperaNFe(codigo, campoAtual("XML"), campo(qryNFCe, "TRIB_FED").asCurrency(),
                                                      campo(qryNFCe, "TRIB_EST").asCurrency(),
                                                      campo(qryNFCe, "TRIB_MUN").asCurrency(), u"NFCe"_s);
            // A receipt already authorised moved its fiscal stock then.
            if (recuperada && antes != SituacaoNFCe::Transmitido && antes != SituacaoNFCe::Cancelado)
                baixaFiscal(codigo, u"S"_s);
            t.commit();
        } catch (const base::Error &erro) {
            falhas << u"NFC-e "_s + campoAtual("NUMERO").trimmed() + u": "_s + erro.message();
        }
        if (!todos)
            break;
    }
    if (!falhas.isEmpty())
        ui::dialogs().warning(falhas.join(u"\r\n"_s));
    localiza();
}

// Replaces a receipt's items and header amounts with those in the XML. Blank text returns without
// a message, and text that loads no document throws before the transaction starts, so no row is
// touched. The document list belongs to the shared component: clearing it drops whatever was
// loaded there before.
void TfrmNFCe::RecuperaItensXML(int codigo, const QString &xml)
{
    if (xml.trimmed().isEmpty())
        return;
    nfe::TNotasFiscais &notas = m_nfe.DAZuNFe.NotasFiscais();
    notas.Clear();
    if (!notas.LoadFromString(xml))
        throw base::Error(u"O XML informado não contém uma NF-e ou NFC-e."_s);
    // The old items go only together with the new ones: an error leaves the receipt as it was.
    db::Transaction t(m_dados.Conexao);
    m_dados.Conexao.execSQL(u"delete from NFCE_DETALHE where FKVENDA = :ID"_s, {{u"ID"_s, codigo}});
    for (int i = 0; i < notas.Count(); ++i) {
        docfiscal::TNFe &n = notas[i].NFe();
        const docfiscal::TICMSTot &tot = n.Total.ICMSTot;
        // :D and :H each fill two columns, so issue and exit get the same date and time. The
        // status, number and key are not among the columns set and stay as they were.
        m_dados.Conexao.execSQL(
            u"update NFCE_MASTER set DATA_EMISSAO = :D, DATA_SAIDA = :D, HORA_EMISSAO = :H, HORA_SAIDA = :H, "
            "SERIE = :S, SUBTOTAL = :VP, DESCONTO = :VD, TOTAL = :VN, BASEICMS = :BC, TOTALICMS = :VI, "
            "TOTALICMSPIS = :PIS, TOTALICMSCOFINS = :COF, XML = :XML where CODIGO = :ID"_s,
            {{u"D"_s, n.Ide.dEmi.date()},
             {u"H"_s, n.Ide.dEmi.time()},
             {u"S"_s, QString::number(n.Ide.serie)},
             {u"VP"_s, QVariant::fromValue(tot.vProd)},
             {u"VD"_s, QVariant::fromValue(tot.vDesc)},
             {u"VN"_s, QVariant::fromValue(tot.vNF)},
             {u"BC"_s, QVariant::fromValue(tot.vBC)},
             {u"VI"_s, QVariant::fromValue(tot.vICMS)},
             {u"PIS"_s, QVariant::fromValue(tot.vPIS)},
             {u"COF"_s, QVariant::fromValue(tot.vCOFINS)},
             {u"XML"_s, xml},
             {u"ID"_s, codigo}});
        for (int j = 0; j < n.Det.Count(); ++j) {
            const docfiscal::TDetCollectionItem &det = n.Det[j];
            const docfiscal::TProd &p = det.Prod;
            const docfiscal::TImposto &imp = det.Imposto;
            bool ok = false;
            // The product code in the XML is stored as ID_PRODUTO, so it has to be a whole number.
            // A code such as "A12" throws, and the delete of the old items, not yet committed,
            // does not last.
            const int produto = p.cProd.trimmed().toInt(&ok);
            if (!ok)
                throw base::Error(u"'%1' não é um valor inteiro válido"_s.arg(p.cProd));
            // Unit and barcode are cut to 3 and 14 characters, so "CAIXA" is stored as "CAI". CST
            // joins the origin and the tax code: origin 0 with code 60 gives "060".
            const QVariantMap v{
                {u"F"_s, codigo},
                {u"P"_s, produto},
                {u"I"_s, p.nItem},
                {u"NCM"_s, p.NCM},
                {u"CFOP"_s, p.CFOP},
                {u"PRECO"_s, QVariant::fromValue(Currency::fromDouble(p.vUnCom))},
                {u"UN"_s, p.uCom.left(3)},
                {u"QTD"_s, QVariant::fromValue(p.qCom)},
                {u"VI"_s, QVariant::fromValue(p.vProd)},
                {u"BARRA"_s, p.cEAN.left(14)},
                {u"VD"_s, QVariant::fromValue(p.vDesc)},
                {u"OUT"_s, QVariant::fromValue(p.vOutro)},
                {u"CST"_s, dfe::OrigemMercadoriaToStr(imp.ICMS.orig) + dfe::CSTIcmsToStr(imp.ICMS.CST)},
                {u"BI"_s, QVariant::fromValue(imp.ICMS.vBC)},
                {u"VLI"_s, QVariant::fromValue(imp.ICMS.vICMS)},
                {u"AI"_s, QVariant::fromValue(imp.ICMS.pICMS)},
                {u"CP"_s, dfe::CSTPisToStr(imp.PIS.CST)},
                {u"BP"_s, QVariant::fromValue(imp.PIS.vBC)},
                {u"VP"_s, QVariant::fromValue(imp.PIS.vPIS)},
                {u"AP"_s, QVariant::fromValue(imp.PIS.pPIS)},
                {u"CC"_s, dfe::CSTCofinsToStr(imp.COFINS.CST)},
                {u"BCO"_s, QVariant::fromValue(imp.COFINS.vBC)},
                {u"VCO"_s, QVariant::fromValue(imp.COFINS.vCOFINS)},
                {u"ACO"_s, QVariant::fromValue(imp.COFINS.pCOFINS)},
            };
            // InsereNumerado hands in the key for the new row. v is const and copied inside the
            // call, so the key is added to a fresh copy and the item's own values stay unchanged.
            m_dados.InsereNumerado(u"NFCE_DETALHE"_s, u"CODIGO"_s, [&](int chave) {
                QVariantMap linha = v;
                linha.insert(u"C"_s, chave);
                m_dados.Conexao.execSQL(
                    u"insert into NFCE_DETALHE (CODIGO, FKVENDA, ID_PRODUTO, ITEM, NCM, CFOP, PRECO, UNIDADE, QTD, "
                    "VALOR_ITEM, COD_BARRA, VDESCONTO, OUTROS, CST, BASE_ICMS, VALOR_ICMS, ALIQ_ICMS, CST_PIS, "
                    "BASE_PIS_ICMS, VALOR_PIS_ICMS, ALIQ_PIS_ICMS, CST_COFINS, BASE_COFINS_ICMS, VALOR_COFINS_ICMS, "
                    "ALIQ_COFINS_ICMS) values (:C, :F, :P, :I, :NCM, :CFOP, :PRECO, :UN, :QTD, :VI, :BARRA, :VD, :OUT, "
                    ":CST, :BI, :VLI, :AI, :CP, :BP, :VP, :AP, :CC, :BCO, :VCO, :ACO)"_s,
                    linha);
            });
        }
    }
    t.commit();
}

} // namespace fiscal
