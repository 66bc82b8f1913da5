// Columns and keys of a sample of the tables of every subsystem, as the programs use them.
#include "SchemaDatabase.h"

namespace schematest {
namespace {

// Compares the built database with lists of expected columns, primary keys and table names, then
// with a few rules that hold for the whole schema. The lists go through column() and primaryKey()
// of the SchemaDatabase fixture, which turn Firebird's metadata into plain text, while the wider
// checks send their own SQL through linhas() and escalar(). Expectations are compared as exact
// strings, so they must be spelled the way the fixture builds them. Only the outbox test writes a
// row, and it leaves the clean-up to the fixture's TearDown().
struct ColumnCase {
    // Table and column names are in upper case because Firebird stores unquoted identifiers that
    // way and the lookup compares them exactly.
    const char *table;
    const char *column;
    // Spelled exactly as typeName() in SchemaDatabase.cpp returns it: "NUMERIC(18,2)" without a
    // space after the comma, "BLOB TEXT" for a text blob and plain "BLOB" for other blobs. DECIMAL
    // columns also have to be listed as NUMERIC.
    const char *type;
    // True when the column refuses nulls, whether the rule is set on the column itself or on its
    // domain.
    bool notNull;
};

// A sample per subsystem: keys, required columns, widths the screens rely on, exact money and
// quantity types.
const ColumnCase kColumns[] = {
    // data core
    {"TELAS", "TELA", "VARCHAR(100)", false},
    {"TELAS", "NIVEL", "SMALLINT", false},
    {"PEMISSOES", "VISUALIZAR", "VARCHAR(1)", false},
    {"USUARIOS", "CODIGO", "SMALLINT", true},
    {"USUARIOS", "LOGIN", "VARCHAR(50)", false},
    {"MENSAGEM_ZAP", "MENSAGEM", "VARCHAR(300)", false},
    {"MENSAGEM_ZAP", "MENSAGEM_PADRAO", "BLOB TEXT", false},
    {"CONFIG", "DATA_ATUALIZACAO", "TIMESTAMP", false},
    {"CONFIG", "TITULO_SISTEMA", "VARCHAR(50)", false},
    {"EMPRESA", "CRT", "SMALLINT", false},
    {"EMPRESA", "CNAE", "VARCHAR(7)", false},
    {"EMPRESA", "OCULTAR_SALDO_ANTERIOR", "VARCHAR(1)", false},
    {"EMPRESA", "LOGOMARCA", "BLOB", false},
    {"VENDAS_PARAMETROS", "CODIGO_VINCULACAO", "VARCHAR(350)", false},
    {"VENDAS_PARAMETROS", "AMBIENTE", "SMALLINT", false},
    {"VENDAS_TERMINAIS", "NOME", "VARCHAR(35)", true},
    {"VENDAS_TERMINAIS", "MARGEM_ESQUERDA", "NUMERIC(18,2)", false},
    {"PROD_ULTIMOS_PRECOS", "ULTIMO_PRECO", "NUMERIC(15,2)", false},
    {"BOLETO_GERENCIADOR", "VALOR_DOCUMENTO", "NUMERIC(18,3)", false},
    {"ETIQUETA_CAMPOS", "FK_ETIQUETAS", "INTEGER", false},
    // products, tax tables and people
    {"PRODUTO", "EMPRESA", "SMALLINT", true},
    {"PRODUTO", "DESCRICAO", "VARCHAR(100)", true},
    {"PRODUTO", "QTD_ATUAL", "NUMERIC(18,6)", true},
    {"PRODUTO", "PR_VENDA", "NUMERIC(18,2)", true},
    {"PRODUTO", "NCM", "VARCHAR(10)", true},
    {"PRODUTO", "FOTO", "BLOB", false},
    {"PRODUTO_GRADE", "QTD", "NUMERIC(18,3)", false},
    {"PESSOA", "TIPO", "VARCHAR(10)", true},
    {"PESSOA", "RAZAO", "VARCHAR(100)", false},
    {"PESSOA", "DT_CADASTRO", "DATE", true},
    {"GRUPO", "DESCRICAO", "VARCHAR(35)", true},
    {"UNIDADE", "DESCRICAO", "VARCHAR(30)", true},
    {"TRANSPORTADORA", "NOME", "VARCHAR(50)", true},
    {"CFOP", "DESCRICAO", "VARCHAR(150)", false},
    {"IBPT", "DESCRICAO", "VARCHAR(255)", false},
    {"TABELA_ICMS", "P_I", "NUMERIC(18,2)", false},
    {"TB_TRIBNCM", "ICMS_DIFERIDO", "NUMERIC(18,4)", true},
    // sale screen
    {"VENDAS_MASTER", "OBSERVACOES", "VARCHAR(580)", false},
    {"VENDAS_DETALHE", "ITEM", "SMALLINT", false},
    {"VENDAS_DETALHE", "QTD", "NUMERIC(18,3)", false},
    {"MESAS", "SITUACAO", "VARCHAR(1)", false},
    {"PEDIDO_WEB_ITEM", "PRECO", "NUMERIC(18,2)", false},
    // sale closing and cash
    {"CAIXA", "HISTORICO", "VARCHAR(50)", false},
    {"CAIXA", "TIPO_MOVIMENTO", "VARCHAR(2)", false},
    {"CAIXA", "EMPRESA", "INTEGER", true},
    {"RESUMO_CAIXA", "HISTORICO", "VARCHAR(100)", false},
    {"VENDAS_FPG", "VALOR", "NUMERIC(18,2)", false},
    {"PIX", "FK_VENDA_FPG", "INTEGER", false},
    // fiscal documents
    {"NFE_MASTER", "SITUACAO", "VARCHAR(1)", true},
    {"NFE_MASTER", "PESOL", "NUMERIC(18,3)", false},
    {"NFE_MASTER", "PATH_XML_WHATS", "VARCHAR(500)", false},
    {"NFE_DETALHE", "PRECO", "NUMERIC(18,3)", false},
    {"NFCE_MASTER", "SITUACAO", "CHAR(1)", true},
    {"NFCE_MASTER", "XML", "BLOB TEXT", false},
    {"NFE_MANIFESTO", "CHAVE", "VARCHAR(44)", false},
    // purchases
    {"COMPRA", "SUBTOTAL", "NUMERIC(18,6)", true},
    {"COMPRA_ITENS", "CFOP", "CHAR(4)", true},
    {"XML_DETAIL", "PRECO_S", "NUMERIC(18,4)", false},
    {"ACERTA_ESTOQUE", "QTD_F", "NUMERIC(18,3)", false},
    {"DEVOLUCA_COMPRA_M", "OBSERVACAO", "VARCHAR(100)", false},
    // receivables and payables
    {"CRECEBER", "ID_CBR_REMESSA_UUID", "VARCHAR(44)", false},
    {"CRECEBER", "REGISTRO_ID_CBR_RETORNO", "BIGINT", false},
    {"CRRECEBIMENTO", "FKKEMPRESA", "INTEGER", false},
    {"PLANO", "DC", "CHAR(1)", true},
    {"CPAGAR", "VALOR", "NUMERIC(18,2)", true},
    {"CBR_REMESSA", "ID_CBR_REMESSA_UUID", "VARCHAR(44)", true},
    // quotes, orders and returns
    {"ORCAMENTO", "UF", "CHAR(2)", false},
    {"ORCAMENTO_ITEM", "FK_ORCAMENTO", "INTEGER", true},
    {"OS_MASTER", "TOTAL_GERAL", "NUMERIC(18,4)", false},
    {"OS_MASTER", "HORA_INICIO", "TIME", true},
    {"DEVOLUCAO_DETALHE", "QTD_VENDIDA", "NUMERIC(18,3)", false},
    // transport documents
    {"CTE_MASTER", "MINICIPIOFIM", "VARCHAR(40)", false},
    {"MDFE_MASTER", "UF_FIM", "VARCHAR(2)", true},
    {"VEICULOS_REBOQUE", "PLACA_CAVALO", "VARCHAR(7)", true},
    // SPED staging and reports
    {"SPED", "RECIBO", "VARCHAR(41)", false},
    {"SPED_C170", "QTD", "NUMERIC(18,4)", false},
    {"SPED_UNIDADE", "UNIDADE", "VARCHAR(3)", true},
    {"CURVA_ABC", "CURVA", "CHAR(1)", false},
    // pre-sale
    {"PRE_VENDA_MASTER", "OBSERVACOES", "VARCHAR(250)", false},
    {"PRE_VENDA_DETALHE", "PRODUTO", "VARCHAR(100)", false},
};

// A change of width, scale or nullability in a listed column fails here, so a deliberate schema
// change has to update its row in kColumns as well. Columns that are not listed are not checked.
TEST_F(SchemaDatabase, Columns_HaveTheTypesAndNullabilityThePartsUse)
{
    for (const ColumnCase &c : kColumns) {
        // The std::string is needed because two plain C strings cannot be joined with +. The trace
        // names the column, as in "PRODUTO.NCM", since the failing line is the same for every row.
        SCOPED_TRACE(std::string(c.table) + "." + c.column);
        const ColumnInfo info = column(QString::fromLatin1(c.table), QString::fromLatin1(c.column));
        // A missing column ends the whole test at this point, so the rows after it are not checked
        // in that run. Going on would only compare the default values of an empty ColumnInfo.
        ASSERT_TRUE(info.exists);
        EXPECT_EQ(info.type.toStdString(), c.type);
        EXPECT_EQ(info.notNull, c.notNull);
    }
}

// One table and the primary key it must have.
struct KeyCase {
    const char *table;
    // The key's columns in index order, joined by commas without spaces. An empty string means
    // that the table must have no primary key.
    const char *key;
};

// Order counts in composite keys: "EMPRESA,CODIGO" does not match a key declared as CODIGO,
// EMPRESA. New entries have to follow the position of the columns in the index, not their position
// in the table.
const KeyCase kKeys[] = {
    {"TELAS", "CODIGO"}, {"USUARIOS", "CODIGO"}, {"EMPRESA", "CODIGO"}, {"CONFIG", "VERSAO"},
    {"VENDAS_PARAMETROS", "EMPRESA"}, {"VENDAS_TERMINAIS", "NOME"}, {"SPED_CONFIG", "FK_EMPRESA"},
    {"PRODUTO_IMPOSTOS_PADRAO", "EMPRESA,CODIGO"}, {"CIDADE", "CODIGO"},
    {"PRODUTO", "CODIGO"}, {"UNIDADE", "CODIGO"}, {"TABELA_ICMS", "ORIGEM"}, {"NFSE_LCP", "CODIGO"},
    {"TB_TRIBNCM", "EMPRESA,NCM,ORIGEM,DESTINO,CFOP"}, {"CST_ICMS", "CODIGO"},
    {"VENDAS_MASTER", "CODIGO"}, {"VENDAS_DETALHE", "CODIGO"}, {"MESAS", "CODIGO"},
    {"VENDAS_FPG", "CODIGO"}, {"CAIXA", "CODIGO"}, {"PIX", "CODIGO"},
    {"NFE_MASTER", "CODIGO"}, {"NFCE_DETALHE", "CODIGO"},
    {"COMPRA", "ID"}, {"COMPRA_ITENS", "ID"}, {"XMLPRODUTO", "ID_PRODUTO_LOCAL,ID_FORNECEDOR,ID_PRODUTO_FORN"},
    {"CRECEBER", "CODIGO"}, {"CBR_CONFIG", "ID_EMPRESA"}, {"CBR_REMESSA", "ID_EMPRESA,ID_CBR_REMESSA"},
    {"CBR_RETORNO_TITULOS", "ID_EMPRESA,ID_CBR_RETORNO,ID_CBR_RETORNO_TITULOS"},
    {"ORCAMENTO_ITEM", "CODIGO"}, {"OS_IMAGEM", "CODIGO"},
    {"CTE_MASTER", "CODIGO"}, {"VEICULOS_CAVALO", "PLACA"}, {"MDFE_ENCERRAR", "CHAVE"},
    {"SPED_1601", "CODIGO"}, {"INVENTARIO", "FK_PRODUTO"}, {"CURVA_ABC", "ID_PRODUTO"},
    {"PRE_VENDA_DETALHE", "CODIGO"},
    // rights rows and kit components have no key of their own
    {"PEMISSOES", ""}, {"PRODUTO_COMPOSICAO", ""},
};

// An empty entry is a real check too: primaryKey() returns an empty string for a table without a
// key, so PEMISSOES would fail as soon as it gained one.
TEST_F(SchemaDatabase, Keys_AreThePrimaryKeysThePartsName)
{
    for (const KeyCase &k : kKeys) {
        SCOPED_TRACE(k.table);
        EXPECT_EQ(primaryKey(QString::fromLatin1(k.table)).toStdString(), k.key);
    }
}

// The query does not look at column names: it finds every user table without a primary key, and
// each one found must be on the list. A new table created without a key therefore fails until it
// gets one or is added here. The list permits a missing key but does not demand it; kKeys makes
// that demand for PEMISSOES and PRODUTO_COMPOSICAO.
TEST_F(SchemaDatabase, Tables_WithACodigoColumnHaveAPrimaryKey)
{
    // Tables whose rows have no key of their own in the programs.
    const QStringList keyless = {QStringLiteral("PEMISSOES"), QStringLiteral("PRODUTO_COMPOSICAO"),
                                 QStringLiteral("IBPT"), QStringLiteral("CBR_REMESSA_TITULOS")};
    // The system flag leaves out Firebird's own tables, and the view_blr test leaves out views,
    // which cannot have a primary key. The name is trimmed because the system tables pad names
    // with blanks, and a padded name would not be found in the list.
    const auto tables = linhas(connection(), QStringLiteral(
        "select trim(r.rdb$relation_name) from rdb$relations r where r.rdb$system_flag = 0"
        " and r.rdb$view_blr is null and not exists (select 1 from rdb$relation_constraints rc"
        " where rc.rdb$relation_name = r.rdb$relation_name and rc.rdb$constraint_type = 'PRIMARY KEY')"));
    // No rows means that every table has a key, and the test passes without entering the loop.
    // Each offending table is reported by name, not just the first.
    for (const QVariantList &t : tables)
        EXPECT_TRUE(keyless.contains(t.first().toString())) << t.first().toString().toStdString();
}

// Every table the programs read or write, by subsystem.
const char *const kTables[] = {
    "TELAS", "PEMISSOES", "USUARIOS", "LOG_MASTER", "LOG_DETALHE", "MENSAGEM_ZAP", "CONFIG", "EMPRESA",
    "VENDAS_PARAMETROS", "VENDAS_TERMINAIS", "SPED_CONFIG", "PRODUTO_IMPOSTOS_PADRAO", "PROD_ULTIMOS_PRECOS",
    "ETIQUETAS", "ETIQUETA_CAMPOS", "ETIQUETA_IMPRESSAO", "BOLETO_PARAMETROS", "BOLETO_GERENCIADOR", "CIDADE",
    "PAISES", "MOTIVO_DESONERACAO", "RESPONSAVEL_TECNICO", "IDIOMAS", "TRADUTOR",
    "GRUPO", "MARCA", "UNIDADE", "PRODUTO", "PRODUTO_GRADE", "PRODUTO_COMPOSICAO", "PRODUTO_SERIAL",
    "PRODUTO_FABRICADOS", "TABELA_PRECO", "TABELA_PRECO_PROD_MASTER", "TABELA_PRECO_PROD_DETALHE",
    "PRINCIPIO_ATIVO", "TIPO_TECIDO", "SABORES", "CFOP", "CST_ICMS", "CSOSN", "CTS_PIS_COFINS", "CST_IPI",
    "TB_ESTADO", "IBPT", "TABELA_ICMS", "NFSE_LCP", "TB_TRIBNCM", "PESSOA", "PESSOA_CONTATO", "PESSOA_COBRANCA",
    "PESSOA_ENTREGA", "VENDEDORES", "ENTREGADOR", "TRANSPORTADORA", "TRANSPORTADORA_MOTORISTA", "CONTADOR",
    "VENDAS_MASTER", "VENDAS_DETALHE", "VENDAS_COMPOSICAO", "MESAS", "PEDIDO_WEB", "PEDIDO_WEB_ITEM",
    "PEDIDO_MASTER", "PEDIDO_DETALHE",
    "VENDAS_FPG", "CAIXA", "CONTAS_MOVIMENTO", "RESUMO_CAIXA", "CARTAO", "PIX",
    "NFE_MASTER", "NFE_DETALHE", "NFE_FATURA", "NFE_REFERENCIA", "NFE_CARTA", "NFCE_MASTER", "NFCE_DETALHE",
    "NFCE_CARTA", "NFCE_DOCUMENTOS", "NFE_MANIFESTO",
    "XML_MASTER", "XML_DETAIL", "XMLPRODUTO", "COMPRA", "COMPRA_ITENS", "COMPRA_GRADE", "ACERTA_ESTOQUE",
    "DEVOLUCA_COMPRA_M", "DEVOLUCAO_COMPRA_D", "DEVOLUCAO_COMPRA_GRADE",
    "CRECEBER", "CRRECEBIMENTO", "CRRECEBIMENTO_LOTE", "PESSOA_CONTA", "CONTAS", "PLANO", "CPAGAR",
    "CPPAGAMENTO", "CPPAGAMENTO_LOTE", "BANDEIRA", "FORMA_PAGAMENTO", "CBR_TITULOS", "CBR_CONFIG", "CBR_REMESSA",
    "CBR_REMESSA_TITULOS", "CBR_RETORNO", "CBR_RETORNO_TITULOS",
    "ORCAMENTO", "ORCAMENTO_ITEM", "OS_MASTER", "OS_DETALHE", "OS_IMAGEM", "RECIBO", "DEVOLUCAO_MASTER",
    "DEVOLUCAO_DETALHE",
    "CTE_MASTER", "CTE_DETALHE", "CTE_SEGURADORA", "CTE_CARTA", "CTE_REMETENTE", "CTE_DESTINATARIO", "TOMADOR",
    "VEICULOS_CAVALO", "VEICULOS_REBOQUE", "VEICULO_TIPO", "VEICULO_CARROCERIA", "MDFE_MASTER", "MDFE_DETALHE",
    "MDFE_PERCURSO", "MDFE_SEGURADORA", "MDFE_AVERBACAO", "MDFE_ENCERRAR",
    "SPED", "SPED_PARTICIPANTES", "SPED_UNIDADE", "SPED_PRODUTOS", "SPED_C100", "SPED_C170", "SPED_C190",
    "SPED_H005", "SPED_H010", "SPED_1601", "INVENTARIO", "CURVA_ABC",
    "PRE_VENDA_MASTER", "PRE_VENDA_DETALHE",
};

// Catches a table that was dropped, renamed or never created, even when no column of it is sampled
// above. Because this is an EXPECT, one run reports all the missing tables.
TEST_F(SchemaDatabase, Tables_ThatTheProgramsUseExist)
{
    for (const char *table : kTables) {
        SCOPED_TRACE(table);
        // Relation names are unique, so the count is either 1 or 0. The name needs no trim here
        // because SQL comparison ignores the padding blanks.
        EXPECT_EQ(escalar(connection(), QStringLiteral("select count(*) from rdb$relations where rdb$relation_name = :T"),
                                        {{QStringLiteral("T"), QString::fromLatin1(table)}}).toInt(), 1);
    }
}

// Counts user tables only, with the same two filters as the primary key query above.
TEST_F(SchemaDatabase, Database_HoldsTheTablesOfEverySubsystem)
{
    const int tables = escalar(connection(), QStringLiteral(
        "select count(*) from rdb$relations where rdb$system_flag = 0 and rdb$view_blr is null")).toInt();
    // A lower limit, so adding tables does not break the test, while a build that stopped partway
    // and left fewer than 140 does.
    EXPECT_GE(tables, 140);
    // This is the default for text columns that name no character set of their own. The outbox
    // columns in the next test are the exception to it.
    EXPECT_EQ(escalar(connection(), QStringLiteral("select trim(rdb$character_set_name) from rdb$database")).toString(),
              QStringLiteral("UTF8"));
}

// Since the database default is UTF8, these columns must each name WIN1252 themselves; a column
// recreated without that clause would silently become UTF8. After the metadata check, a real text
// is written and read back to show that accents survive the conversion in both directions.
TEST_F(SchemaDatabase, WhatsAppOutbox_KeepsItsTextsInTheSingleByteCharacterSet)
{
    for (const char *name : {"FONE", "MENSAGEM", "MENSAGEM_PADRAO", "ANEXO", "NOME", "EMPRESA", "ORIGEM", "STATUS"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(column(QStringLiteral("MENSAGEM_ZAP"), QString::fromLatin1(name)).charset,
                  QStringLiteral("WIN1252"));
    }
    // The accented letters are what makes the test tell the two sets apart: they take one byte
    // each in WIN1252 and two in UTF-8.
    const QString text = QStringLiteral("Olá, sua NFC-e está disponível: ÇÃÕÉ");
    // Only three columns are given, so a new required column without a default would make this
    // insert fail. The test does not commit, which lets TearDown() take the row away again.
    connection().execSQL(QStringLiteral("insert into MENSAGEM_ZAP (CODIGO, MENSAGEM, STATUS) values (1, :M, 'PENDENTES')"),
                         {{QStringLiteral("M"), text}});
    EXPECT_EQ(escalar(connection(), QStringLiteral("select MENSAGEM from MENSAGEM_ZAP where CODIGO = 1")).toString(), text);
    // The text has 36 characters, 7 of them accented, so WIN1252 stores 36 bytes where UTF-8 would
    // store 43. Comparing bytes with text.size() works because each of these characters is a
    // single unit in a QString.
    EXPECT_EQ(escalar(connection(), QStringLiteral("select octet_length(MENSAGEM) from MENSAGEM_ZAP where CODIGO = 1")).toInt(),
              text.size());
}

} // namespace
} // namespace schematest
