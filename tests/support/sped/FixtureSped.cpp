// Fixture rows of the SPED staging tests.
#include "support/sped/FixtureSped.h"

#include "platform/db/Query.h"

namespace bookkeepingtest {

namespace {

// Builds the rows a SPED staging test starts from, runs the staging over them and reads back the
// result. The row builders all end in insere, which lays the caller's columns over the defaults
// kept here for the table and runs a single insert. Among them only execucao commits, so a test
// that adds rows after it must commit them itself. estagia then calls the staging steps in a fixed
// order, and linhas and conta query what they left.
const QVariantMap &padroes(const QString &tabela)
{
    // Built once, on the first call. The dates fall within kInicio to kFim, so a document given no
    // date belongs to the usual test period. A purchase is issued on 2 March and entered on 5
    // March, which lets a period starting in between tell the two dates apart.
    static const QHash<QString, QVariantMap> todos{
        {"COMPRA",
         {{"EMPRESA", 1}, {"MODELO", "55"}, {"SERIE", "1"}, {"STATUS", "F"}, {"GERA_CP", "N"}, {"GERA_ES", "N"},
          {"AJUSTA_PV", "N"}, {"AJUSTA_PC", "N"}, {"LEUXML", "N"}, {"EHFISCAL", "S"}, {"DTEMISSAO", QDate(2026, 3, 2)},
          {"DTENTRADA", QDate(2026, 3, 5)}, {"SUBTOTAL", 0}, {"FRETE", 0}, {"DESPESAS", 0}, {"SEGURO", 0},
          {"DESCONTO", 0}, {"BASE_ICM", 0}, {"TOTAL_ICM", 0}, {"BASE_ST", 0}, {"TOTAL_ST", 0}, {"BASE_IPI", 0},
          {"TOTAL_IPI", 0}, {"BASE_PIS", 0}, {"TOTAL_PIS", 0}, {"BASE_COF", 0}, {"TOTAL_COF", 0}, {"TOTAL", 0}}},
        {"COMPRA_ITENS",
         {{"EMPRESA", 1}, {"ITEM", 1}, {"CFOP", "1102"}, {"CST_ICM", "000"}, {"QTD", 1}, {"VL_UNITARIO", 0},
          {"VL_ITEM", 0}, {"BASE_ICMS", 0}, {"ALIQ_ICMS", 0}, {"VL_ICMS", 0}, {"BASE_ST", 0}, {"VL_ST", 0},
          {"BASE_IPI", 0}, {"ALIQ_IPI", 0}, {"VL_IPI", 0}, {"BASE_PIS", 0}, {"ALIQ_PIS", 0}, {"VL_PIS", 0},
          {"BASE_COF", 0}, {"ALIQ_COF", 0}, {"VL_COF", 0}, {"FRETE1", 0}, {"DESPESA", 0}, {"SEGURO", 0},
          {"DESCONTO", 0}, {"CST_PIS", "50"}, {"CST_COF", "50"}, {"CST_IPI", "49"}}},
        {"NFE_MASTER",
         {{"SERIE", "1"}, {"MODELO", "55"}, {"SITUACAO", "2"}, {"DATA_EMISSAO", QDate(2026, 3, 15)}, {"FKEMPRESA", 1},
          {"ID_EMITENTE", 1}, {"CFOP", 5102}, {"MOVIMENTO", "S"}}},
        {"NFE_DETALHE", {{"ITEM", 1}, {"CFOP", "5102"}, {"CST", "000"}, {"UNIDADE", "UN"}, {"QTD", 1}}},
        {"NFCE_MASTER",
         {{"SERIE", "1"}, {"MODELO", "65"}, {"SITUACAO", "T"}, {"DATA_EMISSAO", QDate(2026, 3, 20)}, {"FKEMPRESA", 1},
          {"ID_EMITENTE", 1}}},
        {"NFCE_DETALHE", {{"ITEM", 1}, {"CFOP", "5102"}, {"CST", "000"}, {"UNIDADE", "UN"}, {"QTD", 1}}},
    };
    // Static because the function returns a reference: a table with no defaults, such as PESSOA,
    // needs an empty map that outlives the call.
    static const QVariantMap nenhum;
    const auto it = todos.constFind(tabela);
    return it == todos.constEnd() ? nenhum : it.value();
}

} // namespace

void insere(db::Connection &c, const QString &tabela, const QVariantMap &campos)
{
    // A copy, so one test's columns never reach the shared defaults.
    QVariantMap linha = padroes(tabela);
    // Keys are compared by case: "TOTAL" replaces the default 0 of a COMPRA, while "total" would
    // be added as a second column of the same insert.
    for (auto it = campos.constBegin(); it != campos.constEnd(); ++it)
        linha.insert(it.key(), it.value());
    // QVariantMap keeps its keys sorted, so names and placeholders line up. A unit gives "insert
    // into UNIDADE (CODIGO,DESCRICAO) values (:CODIGO,:DESCRICAO)". Only values are bound; table
    // and column names become SQL text.
    QStringList valores;
    for (const QString &k : linha.keys())
        valores << u':' + k;
    c.execSQL(QStringLiteral("insert into %1 (%2) values (%3)").arg(tabela, linha.keys().join(u','), valores.join(u',')),
              linha);
}

void empresa(db::Connection &c, int codigo, int cidade)
{
    insere(c, QStringLiteral("EMPRESA"), {{"CODIGO", codigo}, {"RAZAO", QStringLiteral("EMPRESA %1").arg(codigo)},
                                          {"FANTASIA", QStringLiteral("LOJA %1").arg(codigo)}, {"ID_CIDADE", cidade}});
}

void duasEmpresas(db::Connection &c)
{
    empresa(c, 1, 4106902);
    empresa(c, 2, 3550308);
}

void pessoa(db::Connection &c, int codigo, const QString &documento, const QString &ie, int municipio,
            const QString &endereco, const QString &adm)
{
    // The length of the document decides the person's type, so the mask matters: a masked CPF has
    // 14 characters and gives FÍSICA, a masked CNPJ has 18 and gives JURÍDICA, but a CNPJ of 14
    // bare digits would also give FÍSICA. An empty address is stored as NULL, while a `municipio`
    // of 0 is stored as 0.
    insere(c, QStringLiteral("PESSOA"),
           {{"CODIGO", codigo}, {"EMPRESA", 1}, {"TIPO", documento.size() > 14 ? "JURÍDICA" : "FÍSICA"},
            {"CNPJ", documento}, {"IE", ie}, {"RAZAO", QStringLiteral("PESSOA %1").arg(codigo)},
            {"ENDERECO", endereco.isEmpty() ? QVariant() : QVariant(endereco)}, {"NUMERO", "10"}, {"BAIRRO", "CENTRO"},
            {"CODMUN", municipio}, {"CLI", "S"}, {"FUN", "N"}, {"FORN", "S"}, {"ADM", adm}, {"FAB", "N"}, {"TRAN", "N"},
            {"ATIVO", "S"}, {"DT_CADASTRO", QDate(2026, 1, 2)}});
}

void unidade(db::Connection &c, const QString &codigo, const QString &descricao)
{
    insere(c, QStringLiteral("UNIDADE"), {{"CODIGO", codigo}, {"DESCRICAO", descricao}});
}

void produto(db::Connection &c, int codigo, const QString &unidade, double custo, double aliqIcm, const QString &cst,
             const QString &csosn)
{
    // NCM and bar code derive from the code, so products differ in both: code 7 gets NCM 22020007
    // and bar code 7897. The padding keeps the NCM at eight digits up to code 9999.
    insere(c, QStringLiteral("PRODUTO"),
           {{"CODIGO", codigo}, {"EMPRESA", 1}, {"DESCRICAO", QStringLiteral("PRODUTO %1").arg(codigo)},
            {"TIPO", "00-MERCADORIA PARA REVENDA"}, {"GRUPO", 1}, {"UNIDADE", unidade}, {"DT_CADASTRO", QDate(2026, 1, 2)},
            {"ULT_COMPRA", 0}, {"ULT_COMPRA_ANTERIOR", 0}, {"PR_CUSTO", custo}, {"MARGEM", 0}, {"PR_VENDA", 0},
            {"PR_CUSTO_ANTERIOR", 0}, {"PR_VENDA_ANTERIOR", 0}, {"QTD_ATUAL", 0}, {"QTD_MIN", 0},
            {"NCM", QStringLiteral("2202%1").arg(codigo, 4, 10, QChar(u'0'))}, {"ALIQ_ICM", aliqIcm}, {"ALIQ_PIS", 0},
            {"ALIQ_COF", 0}, {"CSTICMS", cst}, {"CSOSN", csosn}, {"CODBARRA", QStringLiteral("789%1").arg(codigo)}});
}

int execucao(db::Connection &c, int codigo, int empresa, const QDate &ini, const QDate &fim)
{
    insere(c, QStringLiteral("SPED"), {{"CODIGO", codigo}, {"FK_EMPRESA", empresa}, {"DATA_INI", ini},
                                       {"DATA_FIM", fim}, {"REMESSA", "O"}, {"FK_USUARIO", 1}});
    // Commits everything pending on this connection, including the rows inserted before the run
    // row.
    c.commit();
    return codigo;
}

void configSped(db::Connection &c, int empresa, const QVariantMap &campos)
{
    QVariantMap linha = campos;
    // Set after the copy, so the `empresa` argument wins over any FK_EMPRESA in `campos`.
    linha.insert(QStringLiteral("FK_EMPRESA"), empresa);
    insere(c, QStringLiteral("SPED_CONFIG"), linha);
}

// The defaults of these six tables hold neither the document's code nor the item's link to its
// document, so the caller gives both. ITEM defaults to 1, so a second item of a document needs its
// own number.
void compra(db::Connection &c, const QVariantMap &campos) { insere(c, QStringLiteral("COMPRA"), campos); }
void itemCompra(db::Connection &c, const QVariantMap &campos) { insere(c, QStringLiteral("COMPRA_ITENS"), campos); }
void nfe(db::Connection &c, const QVariantMap &campos) { insere(c, QStringLiteral("NFE_MASTER"), campos); }
void itemNFe(db::Connection &c, const QVariantMap &campos) { insere(c, QStringLiteral("NFE_DETALHE"), campos); }
void nfce(db::Connection &c, const QVariantMap &campos) { insere(c, QStringLiteral("NFCE_MASTER"), campos); }
void itemNFCe(db::Connection &c, const QVariantMap &campos) { insere(c, QStringLiteral("NFCE_DETALHE"), campos); }

QStringList linhas(db::Connection &c, const QString &sql)
{
    db::Query q(c);
    q.setReadOnly(true);
    q.setSql(sql);
    q.open();
    QStringList saida;
    for (q.first(); !q.eof(); q.next()) {
        QStringList colunas;
        // A row of 1, NULL and "x" reads "1||x". NULL and an empty text look the same here, so a
        // test that must tell them apart has to do so in its select.
        for (int i = 0; i < q.fieldCount(); ++i)
            colunas << (q.field(i).isNull() ? QString() : q.field(i).asString());
        saida << colunas.join(u'|');
    }
    return saida;
}

int conta(db::Connection &c, const QString &sql)
{
    // The first column of the first row is read without checking that there is one, so the select
    // must always return a row, as count(*) does.
    db::Query q(c);
    q.setReadOnly(true);
    q.setSql(sql);
    q.open();
    return q.field(0).asInteger();
}

void estagia(bookkeeping::TDadosSped &sped, int empresa, const QDate &ini, const QDate &fim, const QString &tela)
{
    // REGC190 runs last because record C190 of the SPED Fiscal totals documents by CST, CFOP and
    // rate, which calls for the purchases and sales to be staged already. ApagaRegistro runs
    // first, ahead of every import. `tela` reaches only the product import.
    sped.Executa([&] {
        sped.ApagaRegistro();
        sped.ImportaParticipante(ini, fim, empresa);
        sped.ImportaUNidade(ini, fim, empresa);
        sped.ImportaProduto(ini, fim, empresa, tela);
        sped.ImportaEntradaCompra(ini, fim, empresa);
        sped.ImportaEntradaNFe(ini, fim, empresa);
        sped.ImportaSaidaNCFe(ini, fim, empresa);
        sped.ImportaSaidaNFe(ini, fim, empresa);
        sped.REGC190(ini, fim, empresa);
    });
}

} // namespace bookkeepingtest
