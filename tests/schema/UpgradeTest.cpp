// The start-up upgrade finds every column, key, sequence, trigger and function it would create.
#include "SchemaDatabase.h"

#include "platform/db/DatabaseError.h"

namespace schematest {
namespace {

// The columns the upgrade adds, with the type its statement gives them.
struct AddedColumn {
    const char *table;
    const char *column;
    // Pasted as it stands into the ALTER TABLE statement, so it must be valid SQL type text.
    const char *type;
};

// Each row yields one existence check and one ALTER TABLE attempt. A column added to the upgrade
// belongs here too, as well as in the schema that builds a new database.
const AddedColumn kAdded[] = {
    {"EMPRESA", "PEDIR_COLE_ETIQUETA", "CHAR(1)"},
    {"EMPRESA", "USA_WHATS", "CHAR(1)"},
    {"EMPRESA", "CHAVE_PIX", "VARCHAR(150)"},
    {"EMPRESA", "TOKEN_COSMOS", "VARCHAR(150)"},
    {"EMPRESA", "PEDIR_LOGIN_OPERADOR", "VARCHAR(1)"},
    {"EMPRESA", "BLOQUEIO_INATIVIDADE", "VARCHAR(1)"},
    {"EMPRESA", "MINUTOS_INATIVIDADE_PDV", "INTEGER"},
    {"EMPRESA", "ID_PLANO_ABERTURA", "INTEGER"},
    {"VENDAS_TERMINAIS", "LER_PESO", "CHAR(1)"},
    {"VENDAS_TERMINAIS", "IMPRIME_PREVIEW", "VARCHAR(1)"},
    {"VENDAS_TERMINAIS", "TIPOFECHAMENTO", "VARCHAR(30)"},
    {"VENDAS_TERMINAIS", "MEIAFOLHA", "VARCHAR(1)"},
    {"VENDAS_TERMINAIS", "FLAG", "VARCHAR(1)"},
    {"VENDAS_PARAMETROS", "PATHXMLENTRADA", "VARCHAR(100)"},
    {"NFCE_DETALHE", "REDUCAO_BASE", "DECIMAL(15,2)"},
    {"SPED_H010", "CST_ICMS", "VARCHAR(3)"},
    {"SPED_H010", "BC_ICMS", "NUMERIC(15,2)"},
    {"SPED_H010", "VL_ICMS", "NUMERIC(15,2)"},
    {"SPED_CONFIG", "CONFIG_1601", "VARCHAR(1)"},
    {"SPED_CONFIG", "ADM_PADRAO_CARTAO_DEB", "INTEGER"},
    {"SPED_CONFIG", "ADM_PADRAO_CARTAO_CRE", "INTEGER"},
    {"SPED_CONFIG", "ADM_PADRAO_PIX", "INTEGER"},
    {"SPED_CONFIG", "ADM_PADRAO_VALE_ALI", "INTEGER"},
    {"PRE_VENDA_DETALHE", "FK_GRADE", "INTEGER"},
    {"NFE_DETALHE", "DESCRICAO_COMPLEMENTAR", "VARCHAR(300)"},
    {"PLANO", "FLAG", "VARCHAR(1)"},
    {"XML_DETAIL", "FLAG", "VARCHAR(1)"},
};

// Checks each column twice: through the metadata query, and by running the ALTER TABLE that would
// add it. The second must fail because the name is already taken.
TEST_F(SchemaDatabase, Upgrade_FindsEveryColumnItAddsAlreadyThere)
{
    for (const AddedColumn &c : kAdded) {
        SCOPED_TRACE(std::string(c.table) + "." + c.column);
        // A non-fatal check, so one missing column does not hide the others in the list.
        EXPECT_TRUE(column(QString::fromLatin1(c.table), QString::fromLatin1(c.column)).exists);
        // The upgrade's own statement is refused, so it changes nothing.
        const QString ddl = QStringLiteral("ALTER TABLE %1 ADD %2 %3")
                                .arg(QString::fromLatin1(c.table), QString::fromLatin1(c.column),
                                     QString::fromLatin1(c.type));
        // If the column were missing the statement could succeed and alter the database under
        // test, and the absent exception would then be the failure reported.
        EXPECT_THROW(connection().execSQL(ddl), db::DatabaseError);
    }
}

TEST_F(SchemaDatabase, Upgrade_ProbesOfItsGuardedStepsSucceed)
{
    // A guarded step runs only when reading its column fails.
    for (const char *probe : {"select ORDEM from TELAS", "select FLAG from VENDAS_TERMINAIS",
                              "select DESCRICAO_COMPLEMENTAR from NFE_DETALHE", "select FLAG from PLANO",
                              "select FLAG from XML_DETAIL"}) {
        SCOPED_TRACE(probe);
        // Only the absence of an exception matters, and the rows are discarded, so an empty table
        // passes. Selecting an unknown column raises an error when the statement is prepared,
        // whatever the table holds.
        EXPECT_NO_THROW(linhas(connection(), QString::fromLatin1(probe)));
    }
    // The reverse of the probes above: this column must be absent from a new database.
    EXPECT_FALSE(column(QStringLiteral("NFE_DETALHE"), QStringLiteral("INFO_ADICIONAIS")).exists);
}

TEST_F(SchemaDatabase, Upgrade_FindsItsTypeChangesAlreadyMade)
{
    // Types are compared as text in the form ColumnInfo describes, so the spelling counts:
    // "NUMERIC(15,2)" has no blank after the comma.
    EXPECT_EQ(column(QStringLiteral("SPED_H010"), QStringLiteral("FK_UNIDADE")).type, QStringLiteral("VARCHAR(11)"));
    EXPECT_EQ(column(QStringLiteral("PLANO"), QStringLiteral("DESCRICAO")).type, QStringLiteral("VARCHAR(100)"));
    for (const char *name : {"QUANT_E", "QUANT_S", "EMBALAGEM", "QTD_TOTAL"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(column(QStringLiteral("XML_DETAIL"), QString::fromLatin1(name)).type, QStringLiteral("NUMERIC(15,2)"));
    }
}

TEST_F(SchemaDatabase, Upgrade_FindsPeopleColumnsItMakesOptionalAlreadyOptional)
{
    for (const char *name : {"CNPJ", "IE", "ENDERECO", "NUMERO", "CODMUN", "MUNICIPIO", "BAIRRO", "CEP", "UF", "FANTASIA"}) {
        SCOPED_TRACE(name);
        const ColumnInfo info = column(QStringLiteral("PESSOA"), QString::fromLatin1(name));
        // Must come before the nullability check and be fatal: a ColumnInfo starts with notNull
        // false, so a column that was not found could otherwise pass as optional.
        ASSERT_TRUE(info.exists);
        EXPECT_FALSE(info.notNull);
    }
}

// Looks the objects up by name in the system tables, because a step that creates an object under a
// given name collides only with that same name.
TEST_F(SchemaDatabase, Upgrade_FindsItsKeysSequencesTriggersAndFunction)
{
    // The constraint's name and its column are checked separately, since a key over the right
    // column could still carry another name.
    EXPECT_EQ(primaryKeyName(QStringLiteral("CONFIG")), QStringLiteral("PK_CONFIG"));
    EXPECT_EQ(primaryKey(QStringLiteral("CONFIG")), QStringLiteral("VERSAO"));
    EXPECT_EQ(primaryKeyName(QStringLiteral("SPED_1601")), QStringLiteral("PK_SPED_1601"));
    // A table can have only one primary key, so repeating the statement must be refused.
    EXPECT_THROW(connection().execSQL(QStringLiteral("ALTER TABLE CONFIG ADD CONSTRAINT PK_CONFIG PRIMARY KEY (VERSAO)")),
                 db::DatabaseError);
    for (const char *name : {"GEN_VENDAS_DETALHE_ID", "GEN_PRE_VENDA_DETALHE_ID", "GEN_LOG_MASTER_ID", "GEN_LOG_DETALHE_ID",
                             "GEN_NFE_DETALHE_ID"}) {
        SCOPED_TRACE(name);
        // Names are matched exactly as the system table stores them, which is in capitals for
        // names created without quotes.
        EXPECT_EQ(escalar(connection(), QStringLiteral("select count(*) from rdb$generators where rdb$generator_name = :N"),
                                        {{QStringLiteral("N"), QString::fromLatin1(name)}}).toInt(), 1);
    }
    // The expected table and firing type of one trigger, declared here because only the loop below
    // uses it.
    struct Trigger { const char *name; const char *table; int type; };
    // Trigger types: 1 before insert, 17 before insert or update.
    for (const Trigger &t : {Trigger{"VENDAS_DETALHE_BI", "VENDAS_DETALHE", 1},
                             Trigger{"PRE_VENDA_DETALHE_BI", "PRE_VENDA_DETALHE", 1},
                             Trigger{"LOG_MASTER_BI", "LOG_MASTER", 1},
                             Trigger{"LOG_DETALHE_BI", "LOG_DETALHE", 1},
                             Trigger{"NFE_DETALHE_BI", "NFE_DETALHE", 1},
                             Trigger{"TRG_CIDADE_BIUD_DESCRICAO", "CIDADE", 17}}) {
        SCOPED_TRACE(t.name);
        // The system table pads names with blanks, hence the trim. A null in the inactive flag is
        // read as 0, meaning active.
        const auto found = linhas(connection(), QStringLiteral("select trim(rdb$relation_name), rdb$trigger_type, rdb$trigger_sequence,"
                                                               " coalesce(rdb$trigger_inactive, 0) from rdb$triggers where rdb$trigger_name = :N"),
                                                {{QStringLiteral("N"), QString::fromLatin1(t.name)}});
        ASSERT_EQ(found.size(), 1);
        EXPECT_EQ(found[0][0].toString(), QString::fromLatin1(t.table));
        EXPECT_EQ(found[0][1].toInt(), t.type);
        // Firing position 0, followed by the check that the trigger is active: one that exists but
        // is switched off would fail there.
        EXPECT_EQ(found[0][2].toInt(), 0);
        EXPECT_EQ(found[0][3].toInt(), 0);
    }
    // Calls the function directly, apart from the city trigger. Capitals stay capitals, so É
    // becomes E while ú becomes u, and the blanks are kept.
    EXPECT_EQ(escalar(connection(), QStringLiteral("select REMOVE_ACENTOS('Ação É útil') from rdb$database")).toString(),
              QStringLiteral("Acao E util"));
}

} // namespace
} // namespace schematest
