// Document staging: purchases, entry and exit NF-e and NFC-e (register C100), their items (C170)
// and the per-situation summaries of each document (C190).
#include "bookkeeping/DadosSped.h"

#include "bookkeeping/SqlSped.h"

#include "platform/db/Query.h"

namespace bookkeeping {

using base::Currency;

namespace {

// Keeps the amount as a Currency inside the QVariant instead of turning it into a floating-point
// number.
QVariant dinheiro(const Currency &valor) { return QVariant::fromValue(valor); }
QVariant dinheiro(db::Query &q, const char *campo) { return dinheiro(sql::campo(q, campo).asCurrency()); }
Currency valor(db::Query &q, const char *campo) { return sql::campo(q, campo).asCurrency(); }
// Trimmed before it is cut, so leading blanks do not use up the column's width.
QString texto(db::Query &q, const char *campo, int tamanho)
{
    return sql::campo(q, campo).asString().trimmed().left(tamanho);
}

// The participant code of a document: the kind digit followed by the person's code; none for a
// document without a person.
QVariant participante(int tipo, db::Query &q, const char *campo)
{
    // A null, zero or negative code counts as no person, and the invalid QVariant leaves
    // FK_PARTICIPANTES empty.
    const db::Field &f = sql::campo(q, campo);
    if (f.isNull() || f.asInteger() <= 0)
        return {};
    // Kind 2 and person 318 give 2318, the same number garanteParticipante stages in COD_PART.
    return QStringLiteral("%1%2").arg(tipo).arg(f.asInteger()).toLongLong();
}

// The columns every staged document shares, read from the source's own column names.
LinhaSped documento(db::Query &q, const char *numero, const char *emissao)
{
    // These are starting values: a caller replaces what differs by inserting the same column
    // again. A purchase, for instance, puts its entry date in DT_E_S, which begins as the issue
    // date here, and its own IND_FRT in place of 9. The query must supply SERIE, CHAVE, TOTAL,
    // DESCONTO and SUBTOTAL under those names.
    return {{QStringLiteral("SER"), texto(q, "SERIE", 4)},
            {QStringLiteral("NUM_DOC"), sql::campo(q, numero).asInteger()},
            {QStringLiteral("CHV_NFE"), texto(q, "CHAVE", 50)},
            {QStringLiteral("DT_DOC"), sql::campo(q, emissao).value()},
            {QStringLiteral("DT_E_S"), sql::campo(q, emissao).value()},
            {QStringLiteral("VL_DOC"), dinheiro(q, "TOTAL")},
            {QStringLiteral("IND_PGTO"), QStringLiteral("9")},
            {QStringLiteral("VL_DESC"), dinheiro(q, "DESCONTO")},
            {QStringLiteral("VL_MERC"), dinheiro(q, "SUBTOTAL")},
            {QStringLiteral("IND_FRT"), 9}};
}

// The item columns an NF-e and an NFC-e item share; `vlDesc` is the column of the item discount.
LinhaSped itemFiscal(db::Query &i, const char *vlDesc, const QString &cstPis, const QString &cstCofins)
{
    // VL_OPR and the ST and IPI columns are missing here because the two kinds of document fill
    // them differently; each caller adds them before insereItem.
    return {{QStringLiteral("DESCRICAO"), texto(i, "DESCRICAO", 120)},
            {QStringLiteral("QTD"), dinheiro(i, "QTD")},
            {QStringLiteral("VL_ITEM"), dinheiro(i, "TOTAL")},
            {QStringLiteral("VL_DESC"), dinheiro(i, vlDesc)},
            {QStringLiteral("CST_ICMS"), texto(i, "CST", 3)},
            {QStringLiteral("CFOP"), texto(i, "CFOP", 4)},
            {QStringLiteral("VL_BC_ICMS"), dinheiro(i, "BASE_ICMS")},
            {QStringLiteral("ALIQ_ICM"), dinheiro(i, "ALIQ_ICMS")},
            {QStringLiteral("VL_ICMS"), dinheiro(i, "VALOR_ICMS")},
            {QStringLiteral("CST_PIS"), cstPis},
            {QStringLiteral("CST_COFINS"), cstCofins},
            {QStringLiteral("VL_BC_PIS"), dinheiro(i, "BASE_PIS_ICMS")},
            {QStringLiteral("ALIQ_PIS_PERC"), dinheiro(i, "ALIQ_PIS_ICMS")},
            {QStringLiteral("VL_PIS"), dinheiro(i, "VALOR_PIS_ICMS")},
            {QStringLiteral("VL_BC_COFINS"), dinheiro(i, "BASE_COFINS_ICMS")},
            {QStringLiteral("ALIQ_COFINS_PERC"), dinheiro(i, "ALIQ_COFINS_ICMS")},
            {QStringLiteral("VL_COFINS"), dinheiro(i, "VALOR_COFINS_ICMS")}};
}

// The staged PIS and COFINS situations of an entry item: a translated PIS situation replaces both.
std::pair<QString, QString> situacoesPisCofins(db::Query &i, const char *cofins)
{
    // An item with PIS "01" gets "50" for PIS and for COFINS, whatever its COFINS column holds.
    // With PIS "50" nothing is translated, and COFINS keeps the item's own value.
    const QString pis = texto(i, "CST_PIS", 3);
    const QString traduzido = TDadosSped::TraduzCstPis(pis);
    return {traduzido, traduzido != pis ? traduzido : texto(i, cofins, 3)};
}

// Situations other than "3", "5" and "6", an empty one included, are staged as "00".
QString situacaoNFe(const QString &situacao)
{
    if (situacao == u"3")
        return QStringLiteral("02");
    if (situacao == u"5")
        return QStringLiteral("05");
    if (situacao == u"6")
        return QStringLiteral("04");
    return QStringLiteral("00");
}

// Visits each document of `q` (open) with the items of its block of documents already read into
// `itens`: one statement per block instead of one per document.
void porBloco(db::Query &q, const char *chave, sql::LinhasPorDocumento &itens, const std::function<void()> &documento)
{
    // The field is looked up by name once and used again for each block.
    db::Field &codigo = q.fieldByName(QLatin1String(chave));
    int linha = 0;
    for (q.first(); !q.eof(); q.next()) {
        // True on the first row of each block: blocks of 100, say, would load before rows 0, 100
        // and 200. The items must be in `itens` before documento() runs, because the callback asks
        // for those of the current row. Rows are counted from 0 here but passed to chavesDasLinhas
        // from 1.
        if (linha % sql::kDocumentosPorBloco == 0)
            itens.le(sql::chavesDasLinhas(q, codigo, linha + 1, sql::kDocumentosPorBloco));
        // Counted before the callback, which does not use it, so a callback that returns early
        // cannot upset the blocks.
        ++linha;
        documento();
    }
}

} // namespace

// Codes missing from the table come back unchanged, including an empty text and those that are
// already results such as "50". No result is itself a key, so translating twice gives the same as
// translating once.
QString TDadosSped::TraduzCstPis(const QString &cstPis)
{
    // Built on the first call and shared by all later ones. The keys have two digits: "1" without
    // its zero would not be found and would pass through as it is.
    static const QHash<QString, QString> traducao{
        {"01", "50"}, {"02", "50"}, {"03", "50"}, {"04", "50"}, {"05", "50"}, {"06", "50"},
        {"07", "71"}, {"08", "74"}, {"09", "72"}, {"49", "99"}};
    return traducao.value(cstPis, cstPis);
}

// The last step for the items of all three kinds of document: it adds the links and the columns
// they share to a copy of `campos` and writes the C170 row. The C100 row must already exist, since
// its key is `c100`, and the caller has staged the unit to obtain `unidade`.
void TDadosSped::insereItem(LinhaSped campos, db::Query &item, int c100, int produto, const QVariant &unidade,
                            int empresa)
{
    // Comes first so that an unregistered product raises its own message before the item row is
    // written.
    garanteProduto(produto, item, empresa);
    // From here on insert replaces a column of the same name, so these values win over whatever
    // the caller put in `campos`.
    campos.insert(QStringLiteral("FK_C100"), c100);
    campos.insert(QStringLiteral("FK_PRODUTO"), produto);
    campos.insert(QStringLiteral("FK_UNIDADE"), unidade);
    campos.insert(QStringLiteral("IND_MOV"), QStringLiteral("0"));
    campos.insert(QStringLiteral("FK_EMPRESA"), empresa);
    campos.insert(QStringLiteral("FK_USUARIO"), m_sessao.idUsuario);
    insere(QStringLiteral("SPED_C170"), campos);
}

// The query stays open while porBloco walks it, and importaCompra reads the header columns from
// its current row. The items are matched by FK_COMPRA against the purchase's ID.
void TDadosSped::ImportaEntradaCompra(const QDate &dtini, const QDate &dtfim, int Empresa)
{
    db::Query q(m_conexao);
    q.setReadOnly(true);
    sql::abre(q, sql::kCompras,
              {{QStringLiteral("empresa"), Empresa}, {QStringLiteral("dtini"), dtini}, {QStringLiteral("dtfim"), dtfim}});
    sql::LinhasPorDocumento itens(m_conexao, sql::kItensCompra, QStringLiteral("FK_COMPRA"), sql::kOrdemDosItens);
    porBloco(q, "ID", itens, [&] { importaCompra(q, Empresa, itens); });
}

// Stages one purchase: the supplier if it is new, the C100 row, then the items if the purchase is
// closed. The amounts worked out for the header are used again to share values among the items.
void TDadosSped::importaCompra(db::Query &q, int empresa, sql::LinhasPorDocumento &itens)
{
    // Checked before anything of this purchase is staged, since the supplier is needed for both
    // the participant and the document.
    if (q.fieldByName(QStringLiteral("PESSOA")).isNull())
        throw sql::compraSemFornecedor(q);
    const int numero = sql::numeroNota(q);
    // A purchase with a status other than "F" is still staged, but as situation "02" and without
    // items.
    const bool fechada = q.fieldByName(QStringLiteral("STATUS")).asString() == u"F";
    // What the total holds beyond its itemised parts goes to the other expenses.
    const Currency partes = valor(q, "SUBTOTAL") + valor(q, "FRETE") + valor(q, "SEGURO") + valor(q, "DESPESAS")
        - valor(q, "DESCONTO") + valor(q, "TOTAL_IPI") + valor(q, "TOTAL_ST");
    // With goods 100, freight 10, IPI 5 and discount 5 the parts make 110. A total of 113 leaves a
    // difference of 3; a total of 108 leaves 0, because the difference is never negative.
    const Currency diferenca = valor(q, "TOTAL") >= partes ? valor(q, "TOTAL") - partes : Currency();
    const Currency baseIcm = valor(q, "BASE_ICM"), baseSt = valor(q, "BASE_ST"), totalSt = valor(q, "TOTAL_ST");
    // Also protects the division by baseSt further down, which happens only when this is true.
    const bool temSt = baseSt > Currency();

    LinhaSped c100 = documento(q, "NR_NOTA", "DTEMISSAO");
    // Replaces the number documento took from NR_NOTA with the one numeroNota returned.
    c100.insert(QStringLiteral("NUM_DOC"), numero);
    c100.insert(QStringLiteral("DT_E_S"), q.fieldByName(QStringLiteral("DTENTRADA")).value());
    c100.insert(QStringLiteral("IND_OPER"), QStringLiteral("0"));
    c100.insert(QStringLiteral("IND_EMIT"), QStringLiteral("1"));
    c100.insert(QStringLiteral("COD_MOD"), texto(q, "MODELO", 2));
    c100.insert(QStringLiteral("COD_SIT"), fechada ? QStringLiteral("00") : QStringLiteral("02"));
    c100.insert(QStringLiteral("IND_FRT"), 2);
    c100.insert(QStringLiteral("VL_SEGURO"), dinheiro(q, "SEGURO"));
    // Expenses of 20 with a difference of 3 are staged as 23, so the itemised parts add up to the
    // purchase total again.
    c100.insert(QStringLiteral("VL_OUT_DA"), dinheiro(valor(q, "DESPESAS") + diferenca));
    c100.insert(QStringLiteral("VL_FRETE"), dinheiro(q, "FRETE"));
    c100.insert(QStringLiteral("VL_BC_ICMS"), dinheiro(baseIcm));
    c100.insert(QStringLiteral("VL_ICMS"), dinheiro(q, "TOTAL_ICM"));
    c100.insert(QStringLiteral("VL_BC_ICMS_ST"), dinheiro(baseSt));
    c100.insert(QStringLiteral("VL_ICMS_ST"), dinheiro(totalSt));
    c100.insert(QStringLiteral("VL_IPI"), dinheiro(q, "TOTAL_IPI"));
    c100.insert(QStringLiteral("VL_PIS"), dinheiro(q, "TOTAL_PIS"));
    c100.insert(QStringLiteral("VL_COFINS"), dinheiro(q, "TOTAL_COF"));
    // Uses the same kind digit, 1, as the garanteParticipante call below. Different digits would
    // make the document point to a participant that was not staged.
    c100.insert(QStringLiteral("FK_PARTICIPANTES"), participante(1, q, "PESSOA"));
    c100.insert(QStringLiteral("FK_SPED"), CodSped);
    c100.insert(QStringLiteral("FK_EMPRESA"), empresa);
    c100.insert(QStringLiteral("FK_USUARIO"), m_sessao.idUsuario);
    garanteParticipante(1, q.fieldByName(QStringLiteral("PESSOA")).asInteger(), empresa);
    // The returned key ties the items below to this document.
    const int doc = insere(QStringLiteral("SPED_C100"), c100);
    if (!fechada)
        return;

    itens.percorre(q.fieldByName(QStringLiteral("ID")).value(), [&](db::Query &i) {
        // Decides whether the item takes part in the sharing. With a difference of 3, an ICMS base
        // of 100 on the purchase and 40 on the item, `parte` is 40 * 3 / 100 = 1.20; an item
        // without an ST base gets 0.
        const Currency baseItemSt = valor(i, "BASE_ST");
        // The other-expenses difference is shared among the items with an ST base, in proportion
        // to their ICMS base; with no ICMS base on the purchase there is nothing to share by.
        const Currency parte = temSt && baseItemSt > Currency() && !baseIcm.isZero()
            ? valor(i, "BASE_ICMS") * diferenca / baseIcm
            : Currency();
        const Currency vlSt = valor(i, "VL_ST");
        // The item's own ST is used when it is positive. Otherwise the purchase's ST is divided by
        // ST base: with a total of 18 on a base of 100, an item with a base of 50 gets 9. A
        // purchase without an ST base gives 0 instead of dividing by zero.
        const Currency icmsSt = vlSt > Currency() ? vlSt : (temSt ? baseItemSt * totalSt / baseSt : Currency());
        const auto [cstPis, cstCofins] = situacoesPisCofins(i, "CST_COF");
        // VL_OPR is the item's value plus its IPI, insurance, expense, freight, ST and share of
        // the difference, less the discount. For 40 with IPI 2, freight 4, ST 6, discount 1 and a
        // share of 1.20 it is 52.20. The unit comes from the product's registration.
        insereItem({{QStringLiteral("DESCRICAO"), texto(i, "DESCRICAO", 120)},
                    {QStringLiteral("QTD"), dinheiro(i, "QTD")},
                    {QStringLiteral("VL_ITEM"), dinheiro(i, "VL_ITEM")},
                    {QStringLiteral("VL_DESC"), dinheiro(i, "DESCONTO")},
                    {QStringLiteral("CST_ICMS"), texto(i, "CST_ICM", 3)},
                    {QStringLiteral("CFOP"), texto(i, "CFOP", 4)},
                    {QStringLiteral("VL_BC_ICMS"), dinheiro(i, "BASE_ICMS")},
                    {QStringLiteral("ALIQ_ICM"), dinheiro(i, "ALIQ_ICMS")},
                    {QStringLiteral("VL_ICMS"), dinheiro(i, "VL_ICMS")},
                    {QStringLiteral("VL_BC_ICMS_ST"), dinheiro(baseItemSt)},
                    {QStringLiteral("ALIQ_ST"), dinheiro(i, "ALIQ_ST")},
                    {QStringLiteral("VL_ICMS_ST"), dinheiro(icmsSt)},
                    {QStringLiteral("CST_IPI"), texto(i, "CST_IPI", 3)},
                    {QStringLiteral("VL_BC_IPI"), dinheiro(i, "BASE_IPI")},
                    {QStringLiteral("ALIQ_IPI"), dinheiro(i, "ALIQ_IPI")},
                    {QStringLiteral("VL_IPI"), dinheiro(i, "VL_IPI")},
                    {QStringLiteral("CST_PIS"), cstPis},
                    {QStringLiteral("CST_COFINS"), cstCofins},
                    {QStringLiteral("VL_BC_PIS"), dinheiro(i, "BASE_PIS")},
                    {QStringLiteral("ALIQ_PIS_PERC"), dinheiro(i, "ALIQ_PIS")},
                    {QStringLiteral("VL_PIS"), dinheiro(i, "VL_PIS")},
                    {QStringLiteral("VL_BC_COFINS"), dinheiro(i, "BASE_COF")},
                    {QStringLiteral("ALIQ_COFINS_PERC"), dinheiro(i, "ALIQ_COF")},
                    {QStringLiteral("VL_COFINS"), dinheiro(i, "VL_COF")},
                    {QStringLiteral("VL_OPR"), dinheiro(valor(i, "VL_ITEM") + valor(i, "VL_IPI") + valor(i, "SEGURO")
                                                        + valor(i, "DESPESA") + valor(i, "FRETE1") + vlSt
                                                        - valor(i, "DESCONTO") + parte)}},
                   i, doc, i.fieldByName(QStringLiteral("FK_PRODUTO")).asInteger(),
                   garanteUnidade(texto(i, "UNIDADE_PRODUTO", 10), empresa), empresa);
    });
}

// Entry and exit NF-e read their items with the same statement, matched by FKNFE against CODIGO.
// The `true` passed to importaNFe is what selects the entry rules.
void TDadosSped::ImportaEntradaNFe(const QDate &dtini, const QDate &dtfim, int Empresa)
{
    db::Query q(m_conexao);
    q.setReadOnly(true);
    sql::abre(q, sql::kNFeEntrada,
              {{QStringLiteral("empresa"), Empresa}, {QStringLiteral("dtini"), dtini}, {QStringLiteral("dtfim"), dtfim}});
    sql::LinhasPorDocumento itens(m_conexao, sql::kItensNFe, QStringLiteral("FKNFE"), sql::kOrdemDosItens);
    porBloco(q, "CODIGO", itens, [&] { importaNFe(q, Empresa, true, itens); });
}

// Passes `false` to importaNFe, which then uses the customer digit, the exit operation, fixed PIS
// and COFINS situations and the unit typed on the item.
void TDadosSped::ImportaSaidaNFe(const QDate &dtini, const QDate &dtfim, int Empresa)
{
    db::Query q(m_conexao);
    q.setReadOnly(true);
    sql::abre(q, sql::kNFeSaida,
              {{QStringLiteral("empresa"), Empresa}, {QStringLiteral("dtini"), dtini}, {QStringLiteral("dtfim"), dtfim}});
    sql::LinhasPorDocumento itens(m_conexao, sql::kItensNFe, QStringLiteral("FKNFE"), sql::kOrdemDosItens);
    porBloco(q, "CODIGO", itens, [&] { importaNFe(q, Empresa, false, itens); });
}

// Stages one NF-e: the header with its participant in any situation, then the items where the
// direction and situation allow them. The purchase's sharing of differences has no counterpart
// here; the amounts are taken as the note holds them.
void TDadosSped::importaNFe(db::Query &q, int empresa, bool entrada, sql::LinhasPorDocumento &itens)
{
    const QString situacao = q.fieldByName(QStringLiteral("SITUACAO")).asString();
    // An own entry NF-e names its participant with the supplier digit, an exit NF-e with the
    // customer digit.
    const int tipo = entrada ? 1 : 2;
    // SER, the dates and the document totals come from here; the inserts below add what is
    // particular to an NF-e.
    LinhaSped c100 = documento(q, "NUMERO", "DATA_EMISSAO");
    c100.insert(QStringLiteral("IND_OPER"), entrada ? QStringLiteral("0") : QStringLiteral("1"));
    c100.insert(QStringLiteral("IND_EMIT"), QStringLiteral("0"));
    c100.insert(QStringLiteral("COD_MOD"), QStringLiteral("55"));
    // Set for cancelled and other special situations too, so these notes keep a C100 row even when
    // no items follow.
    c100.insert(QStringLiteral("COD_SIT"), situacaoNFe(situacao));
    c100.insert(QStringLiteral("VL_SEGURO"), dinheiro(q, "SEGURO"));
    c100.insert(QStringLiteral("VL_OUT_DA"), dinheiro(q, "DESPESAS"));
    c100.insert(QStringLiteral("VL_FRETE"), dinheiro(q, "FRETE"));
    c100.insert(QStringLiteral("VL_BC_ICMS"), dinheiro(q, "BASEICMS"));
    c100.insert(QStringLiteral("VL_ICMS"), dinheiro(q, "TOTALICMS"));
    c100.insert(QStringLiteral("VL_BC_ICMS_ST"), dinheiro(q, "BASE_ST"));
    c100.insert(QStringLiteral("VL_ICMS_ST"), dinheiro(q, "TOTAL_ST"));
    c100.insert(QStringLiteral("VL_IPI"), dinheiro(q, "TOTAL_IPI"));
    c100.insert(QStringLiteral("VL_PIS"), dinheiro(q, "TOTALICMSPIS"));
    c100.insert(QStringLiteral("VL_COFINS"), dinheiro(q, "TOTALICMSCOFINS"));
    // Kept in a variable because its validity also decides whether a participant is staged.
    const QVariant part = participante(tipo, q, "ID_CLIENTE");
    c100.insert(QStringLiteral("FK_PARTICIPANTES"), part);
    c100.insert(QStringLiteral("FK_SPED"), CodSped);
    c100.insert(QStringLiteral("FK_EMPRESA"), empresa);
    c100.insert(QStringLiteral("FK_USUARIO"), m_sessao.idUsuario);
    // A note without a person is staged with an empty FK_PARTICIPANTES. Without this test
    // garanteParticipante would look for a person that does not exist and stop the run.
    if (part.isValid())
        garanteParticipante(tipo, q.fieldByName(QStringLiteral("ID_CLIENTE")).asInteger(), empresa);
    // Written before the test below, so a note that carries no items is still in the file's data.
    const int doc = insere(QStringLiteral("SPED_C100"), c100);
    // Exit NF-e that are not authorised carry no items; an entry NF-e keeps all of its own.
    if (!entrada && situacao != u"2")
        return;

    // Asks for the items of this note from the block porBloco has already loaded.
    itens.percorre(q.fieldByName(QStringLiteral("CODIGO")).value(), [&](db::Query &i) {
        // Exit NF-e: always 49 (other outgoing operations), whatever the item carries.
        const auto [cstPis, cstCofins] = entrada ? situacoesPisCofins(i, "CST_COFINS")
                                                 : std::pair{QStringLiteral("49"), QStringLiteral("49")};
        LinhaSped item = itemFiscal(i, "DESCONTO", cstPis, cstCofins);
        // TOTAL is added before the discount is taken off, unlike in an NFC-e item. With TOTAL
        // 100, IPI 5, freight 10, ST 8 and discount 3, VL_OPR is 120.
        item.insert(LinhaSped{{QStringLiteral("VL_BC_ICMS_ST"), dinheiro(i, "BASE_ICMS_ST")},
                     {QStringLiteral("ALIQ_ST"), dinheiro(i, "ALIQ_ICMS_ST")},
                     {QStringLiteral("VL_ICMS_ST"), dinheiro(i, "VALOR_ICMS_ST")},
                     {QStringLiteral("CST_IPI"), texto(i, "CST_IPI", 3)},
                     {QStringLiteral("VL_BC_IPI"), dinheiro(i, "BASE_IPI")},
                     {QStringLiteral("ALIQ_IPI"), dinheiro(i, "ALIQ_IPI")},
                     {QStringLiteral("VL_IPI"), dinheiro(i, "VALOR_IPI")},
                     {QStringLiteral("VL_OPR"), dinheiro(valor(i, "TOTAL") + valor(i, "VALOR_IPI") + valor(i, "SEGURO")
                                                         + valor(i, "DESPESAS") + valor(i, "FRETE")
                                                         + valor(i, "VALOR_ICMS_ST") - valor(i, "DESCONTO"))}});
        // An entry item is staged in the unit of the product's registration, an exit item in the
        // unit written on the note. garanteUnidade runs as an argument, so the unit row exists
        // before insereItem writes the item that points to it.
        insereItem(item, i,
                   doc, i.fieldByName(QStringLiteral("ID_PRODUTO")).asInteger(),
                   garanteUnidade(texto(i, entrada ? "UNIDADE_PRODUTO" : "UNIDADE", 10), empresa), empresa);
    });
}

// Works in blocks like the NF-e imports, but does everything in the callback because the receipts
// have a single direction. Items are matched by FKVENDA against CODIGO.
void TDadosSped::ImportaSaidaNCFe(const QDate &dtini, const QDate &dtfim, int Empresa)
{
    db::Query q(m_conexao);
    q.setReadOnly(true);
    sql::abre(q, sql::kNFCe,
              {{QStringLiteral("empresa"), Empresa}, {QStringLiteral("dtini"), dtini}, {QStringLiteral("dtfim"), dtfim}});
    sql::LinhasPorDocumento itens(m_conexao, sql::kItensNFCe, QStringLiteral("FKVENDA"), sql::kOrdemDosItens);
    porBloco(q, "CODIGO", itens, [&] {
        // A CF-e of a SAT shop shares the table and keeps its own model.
        const QString modelo = texto(q, "MODELO", 2) == u"59" ? QStringLiteral("59") : QStringLiteral("65");
        // The shared columns suit a receipt as they are: DT_DOC and DT_E_S both hold the issue
        // date and IND_FRT stays 9.
        LinhaSped c100 = documento(q, "NUMERO", "DATA_EMISSAO");
        c100.insert(QStringLiteral("IND_OPER"), QStringLiteral("1"));
        c100.insert(QStringLiteral("IND_EMIT"), QStringLiteral("0"));
        c100.insert(QStringLiteral("COD_MOD"), modelo);
        // Only "C" is staged as "02"; any other situation, an empty one included, becomes "00".
        c100.insert(QStringLiteral("COD_SIT"),
                    q.fieldByName(QStringLiteral("SITUACAO")).asString() == u"C" ? QStringLiteral("02")
                                                                                 : QStringLiteral("00"));
        // These amounts are staged as zero rather than left out, so whoever reads the rows finds a
        // number and not a null.
        for (const char *zero : {"VL_SEGURO", "VL_FRETE", "VL_BC_ICMS_ST", "VL_ICMS_ST", "VL_IPI"})
            c100.insert(QLatin1String(zero), dinheiro(Currency()));
        // The receipt's TOTAL is SUBTOTAL - DESCONTO + OUTROS: its other charges are the document's.
        c100.insert(QStringLiteral("VL_OUT_DA"), dinheiro(q, "OUTROS"));
        c100.insert(QStringLiteral("VL_BC_ICMS"), dinheiro(q, "BASEICMS"));
        c100.insert(QStringLiteral("VL_ICMS"), dinheiro(q, "TOTALICMS"));
        c100.insert(QStringLiteral("VL_PIS"), dinheiro(q, "TOTALICMSPIS"));
        c100.insert(QStringLiteral("VL_COFINS"), dinheiro(q, "TOTALICMSCOFINS"));
        // The file names no participant for these receipts, so none is staged for them.
        c100.insert(QStringLiteral("FK_PARTICIPANTES"), participante(2, q, "ID_CLIENTE"));
        c100.insert(QStringLiteral("FK_SPED"), CodSped);
        c100.insert(QStringLiteral("FK_EMPRESA"), Empresa);
        c100.insert(QStringLiteral("FK_USUARIO"), m_sessao.idUsuario);
        // Written before the items because they need its key in FK_C100.
        const int doc = insere(QStringLiteral("SPED_C100"), c100);

        itens.percorre(q.fieldByName(QStringLiteral("CODIGO")).value(), [&](db::Query &i) {
            // Receipt items go through the same translation as entry items: a PIS of "07" is
            // staged as "71" for both PIS and COFINS.
            const auto [cstPis, cstCofins] = situacoesPisCofins(i, "CST_COFINS");
            // The discount of a receipt item is in VDESCONTO, not DESCONTO, which is why
            // itemFiscal takes the column name as a parameter.
            LinhaSped item = itemFiscal(i, "VDESCONTO", cstPis, cstCofins);
            // As in the header, ST and IPI are given as explicit zeros.
            for (const char *zero : {"VL_BC_ICMS_ST", "ALIQ_ST", "VL_ICMS_ST", "VL_BC_IPI", "ALIQ_IPI", "VL_IPI"})
                item.insert(QLatin1String(zero), dinheiro(Currency()));
            item.insert(QStringLiteral("CST_IPI"), QStringLiteral("99"));
            // The table keeps an NFC-e item's TOTAL net of its discount (VALOR_ITEM - VDESCONTO +
            // OUTROS): taking the discount off again would leave the summaries below the receipt.
            item.insert(QStringLiteral("VL_OPR"), dinheiro(i, "TOTAL"));
            // The unit is the one recorded on the receipt item, cut to 10 characters before it is
            // looked up or staged.
            insereItem(item, i,
                       doc, i.fieldByName(QStringLiteral("ID_PRODUTO")).asInteger(),
                       garanteUnidade(texto(i, "UNIDADE", 10), Empresa), Empresa);
        });
    });
}

// Must run after the document imports, since it can only sum up C170 rows that are already staged.
// The run's code alone selects them: the period and the company were applied when the documents
// were read. insereSelecao numbers the C190 rows from the table's next free key and moves the
// counter past them.
void TDadosSped::REGC190(const QDate &dtini, const QDate &dtfim, int Empresa)
{
    Q_UNUSED(dtini);
    Q_UNUSED(dtfim);
    Q_UNUSED(Empresa);
    // The summaries come from the staged items themselves: the engine writes them in one go.
    insereSelecao(QStringLiteral("SPED_C190"), sql::kResumoC190, {{QStringLiteral("sped"), CodSped}});
}

} // namespace bookkeeping
