// The fresh database, the data module on it and the catalogue readers of the upgrade tests.
#include "AtualizacaoFixture.h"

#include "support/dados/DadosFixture.h"

#include "platform/db/Query.h"
#include "support/Consultas.h"

using namespace core;

namespace upgradetest {

// The folder override stands in for the program's folder until the fixture's members are
// destroyed. dados is declared after it and so goes first, and never outlives the folder it was
// set up from.
void BancoNovoTest::SetUp()
{
    programa = std::make_unique<base::ProgramFolderOverride>(pasta.path());
}

// Writes Banco.ini before the data module is created, since DataModuleCreate connects with what it
// finds there. A second call replaces the module, so references from an earlier call must not be
// used any more.
TDados &BancoNovoTest::conecta()
{
    coretest::escreveBancoIni(pasta.path(), {QStringLiteral("IP="), QStringLiteral("Path=") + banco.path()});
    dados = std::make_unique<TDados>();
    dados->DataModuleCreate();
    return *dados;
}

void BancoNovoTest::executa(const QString &comando, const QVariantMap &parametros)
{
    // The data module has its own connection and sees only committed work, so each statement is
    // committed at once.
    sql().execSQL(comando, parametros);
    sql().commit();
}

QVariant BancoNovoTest::valor(const QString &consulta, const QVariantMap &parametros)
{
    // The value is fetched before the commit. Ending the transaction here keeps a plain read from
    // holding tables that a later change of shape needs.
    const QVariant v = testsupport::escalar(sql(), consulta, parametros);
    sql().commit();
    return v;
}

int BancoNovoTest::contagem(const QString &tabela, const QString &where)
{
    // The condition goes into the statement as it stands, so values in it need their own SQL
    // quotes. Without one, all rows are counted.
    return valor(QStringLiteral("select count(*) from ") + tabela + (where.isEmpty() ? QString() : QStringLiteral(" where ") + where)).toInt();
}

QString BancoNovoTest::tipo(const QString &tabela, const QString &coluna)
{
    // Firebird stores the scale as a negative number, hence the subtraction: scale -2 with
    // precision 15 reads "(15,2|0)". A nullable text column of 300 characters ends in "(0,0|300)
    // NULL". A column that does not exist gives no row and so an empty string, which tests use to
    // see that it is missing.
    return valor(QStringLiteral(
                     "select f.RDB$FIELD_TYPE || '(' || coalesce(f.RDB$FIELD_PRECISION, 0) || ','"
                     " || (0 - coalesce(f.RDB$FIELD_SCALE, 0)) || '|' || coalesce(f.RDB$CHARACTER_LENGTH, 0) || ')'"
                     " || iif(coalesce(rf.RDB$NULL_FLAG, 0) = 1, ' NOT NULL', ' NULL')"
                     " from RDB$RELATION_FIELDS rf join RDB$FIELDS f on f.RDB$FIELD_NAME = rf.RDB$FIELD_SOURCE"
                     " where rf.RDB$RELATION_NAME = :T and rf.RDB$FIELD_NAME = :C"),
                 {{QStringLiteral("T"), tabela}, {QStringLiteral("C"), coluna}})
        .toString()
        .trimmed();
}

QStringList BancoNovoTest::catalogo()
{
    QStringList linhas;
    db::Query q(sql());
    // One null operand makes a whole SQL concatenation null, so nullable catalogue fields go
    // through coalesce. The column position stands last, after " @", where a caller can cut it
    // off.
    q.setSql(QStringLiteral(
        "select trim(rf.RDB$RELATION_NAME) || '.' || trim(rf.RDB$FIELD_NAME) || ' ' || f.RDB$FIELD_TYPE"
        " || '(' || coalesce(f.RDB$FIELD_PRECISION, 0) || ',' || (0 - coalesce(f.RDB$FIELD_SCALE, 0)) || '|'"
        " || coalesce(f.RDB$CHARACTER_LENGTH, 0) || ') ' || coalesce(rf.RDB$NULL_FLAG, 0)"
        " || ' @' || coalesce(rf.RDB$FIELD_POSITION, -1)"
        " from RDB$RELATION_FIELDS rf join RDB$RELATIONS r on r.RDB$RELATION_NAME = rf.RDB$RELATION_NAME"
        " join RDB$FIELDS f on f.RDB$FIELD_NAME = rf.RDB$FIELD_SOURCE"
        " where coalesce(r.RDB$SYSTEM_FLAG, 0) = 0"
        " union all select 'SEQUENCE ' || trim(RDB$GENERATOR_NAME) from RDB$GENERATORS"
        " where coalesce(RDB$SYSTEM_FLAG, 0) = 0"
        " union all select 'TRIGGER ' || trim(RDB$TRIGGER_NAME) || ' ' || trim(RDB$RELATION_NAME) || ' '"
        " || RDB$TRIGGER_TYPE || ' ' || coalesce(RDB$TRIGGER_INACTIVE, 0)"
        " from RDB$TRIGGERS where coalesce(RDB$SYSTEM_FLAG, 0) = 0"
        " union all select 'CONSTRAINT ' || trim(RDB$CONSTRAINT_NAME) || ' ' || trim(RDB$RELATION_NAME)"
        " from RDB$RELATION_CONSTRAINTS where RDB$CONSTRAINT_TYPE in ('PRIMARY KEY', 'UNIQUE')"
        " union all select 'FUNCTION ' || trim(RDB$FUNCTION_NAME) from RDB$FUNCTIONS"
        " where coalesce(RDB$SYSTEM_FLAG, 0) = 0"));
    q.open();
    for (q.first(); !q.eof(); q.next())
        linhas << q.field(0).asString();
    sql().commit();
    // The union promises no order. Sorted lists can be compared directly.
    linhas.sort();
    return linhas;
}

} // namespace upgradetest
