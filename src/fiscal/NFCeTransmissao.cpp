// Re-taxing a receipt, sending it and storing what the tax authority answered, by the one answer
// table of the fiscal statuses.
#include "fiscal/NFCe.h"

#include "fiscal/DmNFe.h"
#include "fiscal/RespostaAutorizacao.h"
#include "fiscal/Situacao.h"
#include "fiscal/UtilFiscal.h"

#include "core/CamposDataset.h"
#include "core/DMEstoque.h"
#include "core/Dados.h"
#include "documents/nfe/NFeConsulta.h"
#include "documents/nfe/NotasFiscais.h"
#include "documents/nfe/WebServicesNFe.h"
#include "platform/base/Error.h"
#include "platform/db/Connection.h"
#include "platform/dialogs/Dialogs.h"

#include <QElapsedTimer>
#include <QTime>

namespace fiscal {

using base::Currency;
using core::campo;
using namespace Qt::StringLiterals;

namespace {



} // namespace

// Copies the products' current tax data onto the receipt's items, computes each item's taxes, then
// rebuilds the header from the sums. The items' TOTAL is the input and is not rewritten. An error
// thrown on the way skips the commit, so neither items nor header are committed half done.
void TfrmNFCe::RecalculaImpostos(int codigo)
{
    // Items and header in one unit: the header's totals never disagree with its items.
    db::Transaction t(m_dados.Conexao);
    db::Query itens(m_dados.Conexao);
    // The left join keeps an item whose product is missing in the list, so it goes through the NCM
    // check below instead of vanishing from the receipt. Ordering by CODIGO makes the ITEM numbers
    // the same on each run.
    itens.setSql(u"select d.CODIGO, d.ID_PRODUTO, d.UNIDADE, d.TOTAL, p.CODBARRA, p.NCM, p.CFOP, p.CEST, p.CSOSN, "
                 "p.TIPO, p.CSTICMS, p.CSTS, p.UNIDADE as UNIDADE_PRODUTO, p.ALIQ_ICM, p.ALIQ_COF, p.ALIQ_PIS, "
                 "p.DESCRICAO from NFCE_DETALHE d left join PRODUTO p on p.CODIGO = d.ID_PRODUTO "
                 "where d.FKVENDA = :COD order by d.CODIGO"_s);
    itens.paramByName(u"COD"_s).setAsInteger(codigo);
    itens.open();
    db::Query ibpt(m_dados.Conexao);
    // Prepared once and reopened for each item with another NCM, which is why the loop closes it
    // before binding the new value.
    ibpt.setSql(u"select first 1 NACIONALFEDERAL, IMPORTADOSFEDERAL, ESTADUAL, MUNICIPAL from IBPT where CODIGO = :NCM"_s);
    int numero = 0;
    for (itens.first(); !itens.eof(); itens.next()) {
        const Currency total = campo(itens, "TOTAL").asCurrency();
        const QString cstIcms = campo(itens, "CSTICMS").asString().trimmed();
        ibpt.close();
        ibpt.paramByName(u"NCM"_s).setAsString(campo(itens, "NCM").asString().trimmed());
        ibpt.open();
        if (ibpt.isEmpty())
            throw base::Error(u"NCM do produto \"%1\" - \"%2\" Não foi encontrado!"_s.arg(
                campo(itens, "ID_PRODUTO").asString(), campo(itens, "DESCRICAO").asString().trimmed()));
        // The first character of the CST decides which federal rate applies: 060 starts with 0 and
        // takes NACIONALFEDERAL, 160 starts with 1 and takes IMPORTADOSFEDERAL. An empty CST
        // counts as not national; testing for it first also keeps at(0) from reading an empty
        // string.
        const bool nacional = !cstIcms.isEmpty() && QStringLiteral("0345").contains(cstIcms.at(0));
        const Currency icms = campo(itens, "ALIQ_ICM").asCurrency(), cof = campo(itens, "ALIQ_COF").asCurrency(),
                       pis = campo(itens, "ALIQ_PIS").asCurrency();
        // The unit sold on the item wins; the product's unit only fills a blank one.
        QString unidade = campo(itens, "UNIDADE").asString().trimmed();
        if (unidade.isEmpty())
            unidade = campo(itens, "UNIDADE_PRODUTO").asString().trimmed();
        // A tax base is the item's total only when its rate is above zero: a total of 50.00 gives
        // a base of 50.00 at rate 18 and 0 at rate 0. TF and TI exclude each other, so the federal
        // share is never counted twice in the header.
        const QVariantMap v{
            {u"COD"_s, campo(itens, "CODIGO").asInteger()},
            {u"ITEM"_s, ++numero},
            {u"COD_BARRA"_s, campo(itens, "CODBARRA").asString().trimmed().left(14)},
            {u"NCM"_s, campo(itens, "NCM").asString().trimmed()},
            {u"CFOP"_s, campo(itens, "CFOP").asString().trimmed()},
            {u"CEST"_s, campo(itens, "CEST").asString().trimmed()},
            {u"CSOSN"_s, campo(itens, "CSOSN").asString().trimmed()},
            {u"TIPO"_s, campo(itens, "TIPO").asString().trimmed().left(1)},
            {u"CST"_s, cstIcms},
            {u"CSTS"_s, campo(itens, "CSTS").asString().trimmed()},
            {u"UNIDADE"_s, unidade},
            {u"AI"_s, QVariant::fromValue(icms)},
            {u"BI"_s, QVariant::fromValue(icms > 0 ? total : Currency())},
            {u"VI"_s, QVariant::fromValue(parteDoTotal(total, icms))},
            {u"AC"_s, QVariant::fromValue(cof)},
            {u"BC"_s, QVariant::fromValue(cof > 0 ? total : Currency())},
            {u"VC"_s, QVariant::fromValue(parteDoTotal(total, cof))},
            {u"AP"_s, QVariant::fromValue(pis)},
            {u"BP"_s, QVariant::fromValue(pis > 0 ? total : Currency())},
            {u"VP"_s, QVariant::fromValue(parteDoTotal(total, pis))},
            {u"TM"_s, QVariant::fromValue(parteDoTotal(total, taxaIbpt(campo(ibpt, "MUNICIPAL").asString())))},
            {u"TE"_s, QVariant::fromValue(parteDoTotal(total, taxaIbpt(campo(ibpt, "ESTADUAL").asString())))},
            {u"TF"_s, QVariant::fromValue(nacional ? parteDoTotal(total, taxaIbpt(campo(ibpt, "NACIONALFEDERAL").asString()))
                                                   : Currency())},
            {u"TI"_s, QVariant::fromValue(nacional ? Currency()
                                                   : parteDoTotal(total, taxaIbpt(campo(ibpt, "IMPORTADOSFEDERAL").asString())))},
        };
        // CSTS is bound once and fills both CST_PIS and CST_COFINS. The ISS columns are zeroed, so
        // the ISS sums read below come out as 0.
        m_dados.Conexao.execSQL(
            u"update NFCE_DETALHE set ITEM = :ITEM, COD_BARRA = :COD_BARRA, NCM = :NCM, CFOP = :CFOP, CEST = :CEST, "
            "CSOSN = :CSOSN, TIPO = :TIPO, CST = :CST, CST_PIS = :CSTS, CST_COFINS = :CSTS, UNIDADE = :UNIDADE, "
            "ALIQ_ICMS = :AI, BASE_ICMS = :BI, VALOR_ICMS = :VI, ALIQ_COFINS_ICMS = :AC, BASE_COFINS_ICMS = :BC, "
            "VALOR_COFINS_ICMS = :VC, ALIQ_PIS_ICMS = :AP, BASE_PIS_ICMS = :BP, VALOR_PIS_ICMS = :VP, "
            "BASE_ISS = 0, ALIQ_ISS = 0, VALOR_ISS = 0, TRIB_MUN = :TM, TRIB_EST = :TE, TRIB_FED = :TF, "
            "TRIB_IMP = :TI where CODIGO = :COD"_s,
            v);
    }
    // Read after the item updates and on the same connection, so the sums include the values just
    // written. coalesce makes a receipt without items total 0 instead of null.
    db::Query somas(m_dados.Conexao);
    somas.setSql(u"select coalesce(sum(VALOR_ITEM), 0) as SUBTOTAL, coalesce(sum(VDESCONTO), 0) as DESCONTO, "
                 "coalesce(sum(OUTROS), 0) as OUTROS, coalesce(sum(BASE_ICMS), 0) as BASEICMS, "
                 "coalesce(sum(VALOR_ICMS), 0) as TOTALICMS, coalesce(sum(BASE_ISS), 0) as BASEISS, "
                 "coalesce(sum(VALOR_ISS), 0) as TOTALISS, coalesce(sum(BASE_PIS_ICMS), 0) as BASEICMSPIS, "
                 "coalesce(sum(VALOR_PIS_ICMS), 0) as TOTALICMSPIS, coalesce(sum(BASE_COFINS_ICMS), 0) as BASEICMSCOF, "
                 "coalesce(sum(VALOR_COFINS_ICMS), 0) as TOTALICMSCOFINS, coalesce(sum(TRIB_MUN), 0) as TRIB_MUN, "
                 "coalesce(sum(TRIB_IMP), 0) as TRIB_IMP, coalesce(sum(TRIB_EST), 0) as TRIB_EST, "
                 "coalesce(sum(TRIB_FED), 0) as TRIB_FED from NFCE_DETALHE where FKVENDA = :COD"_s);
    somas.paramByName(u"COD"_s).setAsInteger(codigo);
    somas.open();
    QVariantMap h{{u"COD"_s, codigo}};
    // Each name in this list serves as alias in the query above, as parameter and as column of
    // NFCE_MASTER, giving pieces such as "SUBTOTAL = :SUBTOTAL". A new total therefore needs the
    // same name in all three places. The names are constants of the code, so joining them into the
    // SQL brings in no outside text.
    QStringList atribuicoes;
    for (const char *c : {"SUBTOTAL", "DESCONTO", "OUTROS", "BASEICMS", "TOTALICMS", "BASEISS", "TOTALISS",
                          "BASEICMSPIS", "TOTALICMSPIS", "BASEICMSCOF", "TOTALICMSCOFINS", "TRIB_MUN", "TRIB_IMP",
                          "TRIB_EST", "TRIB_FED"}) {
        const QString nome = QString::fromLatin1(c);
        h.insert(nome, QVariant::fromValue(campo(somas, c).asCurrency().round(2)));
        atribuicoes << nome + u" = :"_s + nome;
    }
    // Built from the header sums already rounded to two places, so the stored figures add up:
    // 100.00 less a discount of 10.00 plus 5.00 of other charges gives 95.00.
    const Currency total = (h.value(u"SUBTOTAL"_s).value<Currency>() - h.value(u"DESCONTO"_s).value<Currency>() +
                            h.value(u"OUTROS"_s).value<Currency>())
                               .round(2);
    h.insert(u"TOTAL"_s, QVariant::fromValue(total));
    atribuicoes << u"TOTAL = :TOTAL"_s;
    m_dados.Conexao.execSQL(u"update NFCE_MASTER set "_s + atribuicoes.join(u", "_s) + u" where CODIGO = :COD"_s, h);
    t.commit();
}

// Sends the current receipt, or each one from the current row to the end, and calls localiza
// afterwards on success and on failure. Any status other than D, O or G returns at once. The
// company row, printer and settings are prepared once for the whole run.
void TfrmNFCe::Transmitir()
{
    const QString situacao = campoAtual("SITUACAO").trimmed();
    if (situacao != SituacaoNFCe::Duplicidade && situacao != SituacaoNFCe::OffLine &&
        situacao != SituacaoNFCe::Gravado)
        return;
    abreEmpresa();
    preparaImpressora();
    m_nfe.ConfiguraNFe(u"NFCe"_s);
    try {
        if (ui::dialogs().question(u"Deseja Enviar Todos?"_s, u"Confirmação"_s)) {
            // While FTodos is set, the success messages are held back so that a long run does not
            // stop at each receipt. Warnings and refusals still appear.
            FTodos = true;
            // From the current row to the end of the list, each row on its own.
            for (; !qryNFCe.eof(); qryNFCe.next())
                TransmiteNFCe();
        } else {
            FTodos = false;
            TransmiteNFCe();
        }
    } catch (const base::Error &erro) {
        // FTodos is cleared before rethrowing, otherwise the next single send would stay silent. A
        // base::Error that gets this far ends the whole run; a rule failure or a refusal is
        // handled inside TransmiteNFCe and the loop goes on to the next row.
        FTodos = false;
        localiza();
        throw;
    }
    FTodos = false;
    localiza();
}

// Loads exactly one document into the component, checks the business rules and hands it to
// enviaDocumento, which takes the first one. The list is cleared first so that the previous row's
// document cannot be sent in its place.
void TfrmNFCe::TransmiteNFCe()
{
    const int codigo = CodigoAtual();
    const QString situacao = campoAtual("SITUACAO").trimmed();
    const QString guardado = campoAtual("XML");
    nfe::TNotasFiscais &notas = m_nfe.DAZuNFe.NotasFiscais();
    notas.Clear();
    // A receipt the sale closing issued offline was printed with its key and QR code: it goes to
    // the authority exactly as issued, never refilled.
    if (situacao == SituacaoNFCe::OffLine && guardado.contains(u"<tpEmis>9</tpEmis>"_s)) {
        if (!notas.LoadFromString(guardado))
            throw base::Error(u"O XML da NFC-e %1 não pôde ser lido."_s.arg(campoAtual("NUMERO")));
    } else {
        // The taxes are recalculated and committed before PreencheNFCe builds the document, so it
        // can read the new figures. They remain stored even if the validation below refuses the
        // receipt.
        RecalculaImpostos(codigo);
        PreencheNFCe(campoAtual("NUMERO"));
    }

    QElapsedTimer tempo;
    tempo.start();
    QString erros;
    if (!notas.ValidarRegrasdeNegocios(erros)) {
        // Adding the elapsed milliseconds to midnight turns them into a clock text: 1500 ms is
        // shown as 00:00:01:500.
        const QString duracao = QTime(0, 0).addMSecs(int(tempo.elapsed())).toString(u"hh:mm:ss:zzz"_s);
        ui::dialogs().warning(u"Erros encontrados\r"_s + erros + u"\r\n\r"_s + u"Tempo: "_s + duracao);
        // Nothing has been sent at this point and the row keeps its status, so the receipt can be
        // corrected and transmitted again.
        return;
    }
    if (enviaDocumento() && !FTodos)
        ui::dialogs().information(u"NFCe transmitido com sucesso!"_s);
}

// Sends the loaded document and stores the answer. True when it was authorised.
bool TfrmNFCe::enviaDocumento()
{
    const int codigo = CodigoAtual();
    nfe::NotaFiscal &nota = m_nfe.DAZuNFe.NotasFiscais()[0];
    nfe::TNFeRecepcao &envio = m_nfe.DAZuNFe.WebServices().Enviar();
    QString falha;
    // The error is kept rather than passed on, because the status code the service filled in
    // decides what happens next. Its text is shown only when that code leads to no status.
    try {
        m_nfe.DAZuNFe.Enviar(u"1"_s, false, true, false);
    } catch (const base::Error &erro) {
        falha = erro.message();
    }
    // The receipt's own protocol status takes precedence over the batch's: a batch answering 104
    // with a protocol of 100 counts as 100. Without a protocol the batch status is used, which is
    // where a refusal of the whole batch shows.
    const int cStat = envio.cStatProtocolo > 0 ? envio.cStatProtocolo : envio.cStatLote;
    const std::optional<QString> situacao = SituacaoNFCeDaAutorizacao(falha.isEmpty() && cStat == 0 ? 100 : cStat);
    const QString retorno = u"Retorno:"_s + QString::number(cStat) + u" - "_s + envio.xMotivo;
    // No status in the table means the answer settles nothing: the row is left untouched and the
    // receipt can be sent again.
    if (!situacao) {
        ui::dialogs().warning(retorno + u"\r\nErro:"_s + (falha.isEmpty() ? envio.xMotivo : falha));
        return false;
    }
    // The document ID is "NFe" followed by the 44-digit access key; mid(3) leaves the key alone.
    const QString chave = nota.NFe().infNFe.ID.mid(3);
    if (*situacao == SituacaoNFCe::Transmitido) {
        gravaAutorizada(codigo, nota);
        return true;
    }
    if (*situacao == SituacaoNFCe::Duplicidade) {
        // False is returned even when trataDuplicidade ends with the receipt as transmitted, since
        // it shows its own message and TransmiteNFCe would add a second one.
        trataDuplicidade(codigo, nota, cStat, envio.xMotivo);
        return false;
    }
    // Denied, cancelled or voided: the document with the authority's protocol when it gave one.
    const QString xml =
        envio.ProtocoloRetornado.isEmpty() ? nota.XML() : DocumentoComProtocolo(nota, envio.XMLProtocolo);
    // A denied receipt keeps the dates already in the row; the other statuses take the document's
    // issue date and time. No stock moves on this path.
    gravaResultado(codigo, *situacao, chave, envio.ProtocoloRetornado, xml, *situacao != SituacaoNFCe::Denegado, nota);
    ui::dialogs().information(retorno);
    return false;
}

// Writes the outcome on the receipt's row. With datas set, the document's issue moment goes to
// both the issue and the exit columns; without it the SQL and the bound values both leave D and H
// out, so the two must change together. gravaAutorizada calls this with its own transaction
// already open, so the transactions nest.
void TfrmNFCe::gravaResultado(int codigo, const QString &situacao, const QString &chave, const QString &protocolo,
                              const QString &xml, bool datas, nfe::NotaFiscal &nota)
{
    QString sql = u"update NFCE_MASTER set SITUACAO = :S, CHAVE = :CHAVE, PROTOCOLO = :P, XML = :XML, FLAG = 'N', "
                  "ABERTO = 'N'"_s;
    QVariantMap v{{u"S"_s, situacao}, {u"CHAVE"_s, chave}, {u"P"_s, protocolo}, {u"XML"_s, xml}, {u"COD"_s, codigo}};
    if (datas) {
        const QDateTime emissao = nota.NFe().Ide.dEmi;
        sql += u", DATA_EMISSAO = :D, DATA_SAIDA = :D, HORA_EMISSAO = :H, HORA_SAIDA = :H"_s;
        v.insert(u"D"_s, emissao.date());
        v.insert(u"H"_s, emissao.time());
    }
    db::Transaction t(m_dados.Conexao);
    m_dados.Conexao.execSQL(sql + u" where CODIGO = :COD"_s, v);
    t.commit();
}

void TfrmNFCe::gravaAutorizada(int codigo, nfe::NotaFiscal &nota)
{
    // 100 and 150 alike: the receipt is authorised, its file kept and its fiscal stock leaves, in
    // one unit with the row.
    nota.GravarXML();
    db::Transaction t(m_dados.Conexao);
    gravaResultado(codigo, SituacaoNFCe::Transmitido, nota.NFe().infNFe.ID.mid(3), nota.NFe().procNFe.nProt,
                   DocumentoDaNota(nota), true, nota);
    baixaFiscal(codigo, u"S"_s);
    t.commit();
}

// Both ways a receipt becomes transmitted, gravaAutorizada and trataDuplicidade, pass through here
// with a transaction open, so the stock movement goes with the change of status. The company row
// must be open, as Transmitir sees to.
void TfrmNFCe::baixaFiscal(int codigo, const QString &movimento)
{
    m_estoque.AtualizaEstoqueFiscal(u"NFCE"_s, codigo, movimento, empresa("EXIBE_ESTOQUE_FISCAL"));
}

// Settles a receipt the authority reports as duplicate. If the query finds a processed document,
// the row becomes T and the stock leaves; otherwise it becomes D, which Transmitir accepts again
// and which holds back the month close in Gerar.
void TfrmNFCe::trataDuplicidade(int codigo, nfe::NotaFiscal &nota, int cStat, const QString &motivo)
{
    // 204: this key is already at the authority; 539: the number is held by the key its answer
    // names. Either way the authority's document is queried and never sent again, and signed XML
    // is never edited: the key it holds goes to CHAVE.
    const QString propria = nota.NFe().infNFe.ID.mid(3);
    // A query by key alone clears the component's documents: what is needed of this one is read now.
    const QDateTime emissao = nota.NFe().Ide.dEmi;
    // With 539 and a key in the answer's text, that key is used. With 204, or with 539 and no key
    // in the text, it is the receipt's own.
    const QString chave = cStat == 539 && !ChaveDaResposta(motivo).isEmpty() ? ChaveDaResposta(motivo) : propria;
    const QString guardado = campoAtual("XML");
    nfe::TNotasFiscais &notas = m_nfe.DAZuNFe.NotasFiscais();
    nfe::TNFeConsulta &consulta = m_nfe.DAZuNFe.WebServices().Consulta();
    QString falha;
    bool comDocumento = false;
    try {
        // The document of that key comes back with its protocol: the one the row holds, or for
        // 204 the one just signed, which has that key. Without either only the key is queried.
        if (guardado.contains(u"NFe"_s + chave)) {
            // nota refers to an element of this same list, so it must not be used after this call;
            // propria and emissao were copied earlier for that reason.
            notas.Clear();
            comDocumento = notas.LoadFromString(guardado);
        } else if (chave == propria) {
            // Nothing is loaded here: the document just sent is still in the component and already
            // has the key to be queried.
            comDocumento = true;
        }
        if (comDocumento)
            m_nfe.DAZuNFe.Consultar();
        else
            m_nfe.DAZuNFe.Consultar(chave);
    } catch (const base::Error &erro) {
        falha = erro.message();
    }
    const QString retorno = u"Retorno:"_s + QString::number(cStat) + u" - "_s + motivo;
    // Both conditions are needed: the query must have run without an error, and its status must
    // count as processed. Anything else goes to the D update at the end.
    if (falha.isEmpty() && nfe::TDAZuNFe::CstatProcessado(consulta.cStat)) {
        QString xml = guardado;
        // The document replaces the stored XML only if it carries the nfeProc wrapper, which holds
        // note and protocol together. Otherwise the row keeps the text it had.
        if (comDocumento && notas.Count() > 0 && notas[0].XMLOriginal().contains(u"<nfeProc"_s))
            xml = notas[0].XMLOriginal();
        // Status, key, protocol, XML and stock movement share one transaction. Unlike the update
        // for D, this one leaves the issue and exit dates alone.
        db::Transaction t(m_dados.Conexao);
        m_dados.Conexao.execSQL(u"update NFCE_MASTER set SITUACAO = 'T', CHAVE = :CHAVE, PROTOCOLO = :P, XML = :XML, "
                                "FLAG = 'N', ABERTO = 'N' where CODIGO = :COD"_s,
                                {{u"CHAVE"_s, chave}, {u"P"_s, consulta.Protocolo}, {u"XML"_s, xml}, {u"COD"_s, codigo}});
        baixaFiscal(codigo, u"S"_s);
        t.commit();
        if (!FTodos)
            ui::dialogs().information(retorno);
        return;
    }
    db::Transaction t(m_dados.Conexao);
    // PROTOCOLO and XML are not in this update, so what the row held remains available for the
    // next attempt, and no stock moves.
    m_dados.Conexao.execSQL(u"update NFCE_MASTER set SITUACAO = 'D', CHAVE = :CHAVE, FLAG = 'N', ABERTO = 'N', "
                            "DATA_EMISSAO = :D, DATA_SAIDA = :D, HORA_EMISSAO = :H, HORA_SAIDA = :H where CODIGO = :COD"_s,
                            {{u"CHAVE"_s, chave}, {u"D"_s, emissao.date()}, {u"H"_s, emissao.time()}, {u"COD"_s, codigo}});
    t.commit();
    // Shown even when all receipts are being sent, because this one still needs attention. The
    // query's error is added only if there was one.
    ui::dialogs().information(retorno + (falha.isEmpty() ? QString() : u"\r\nErro:"_s + falha));
}

} // namespace fiscal
