// The account and chart-of-accounts registers.
#include "finance/Contas.h"

#include "core/Dados.h"

#include "platform/base/Error.h"

namespace finance {

using registry::Busca;
using registry::Definicao;

namespace {

// The "Tipo" column: the letter typed, as it is (a bank is "B" with any search setting).
db::Clause letraIgual(const QString &coluna, const QString &t, const QString &conector)
{
    // The column name comes from the code and goes into the text, while the typed value is bound.
    // Upper-casing lets "b" find "B"; the comparison is for equality, so "BA" finds nothing among
    // one-letter values.
    return db::Clause(conector + coluna + QStringLiteral(" = :busca"), {{QStringLiteral("busca"), t.toUpper()}});
}

Definicao definicaoContas()
{
    Definicao d;
    d.caption = QStringLiteral("Contas");
    d.componente = QStringLiteral("frmContas");
    d.menu = QStringLiteral("MnContas");
    d.tabela = QStringLiteral("CONTAS");
    // LOGIN comes from a subquery rather than a join, so an account whose user no longer exists is
    // still listed, with a null LOGIN.
    d.modelo = QStringLiteral("select CONTAS.*, (select LOGIN from USUARIOS U where U.CODIGO = CONTAS.ID_USUARIO) as LOGIN "
                              "from CONTAS /*where*/ ");
    // The position in this list is the column index that filtro receives. The search kind given
    // for TIPO is not what its search uses, since filtro handles that column itself.
    d.colunas = {{QStringLiteral("CODIGO"), QStringLiteral("Código"), Busca::Codigo, 90},
                 {QStringLiteral("DESCRICAO"), QStringLiteral("Descrição"), Busca::Parte, 300},
                 {QStringLiteral("TIPO"), QStringLiteral("Tipo"), Busca::Inicio, 60},
                 {QStringLiteral("VIRTUAL_SITUACAO"), QStringLiteral("Situação"), Busca::Nenhuma, 100},
                 {QStringLiteral("LOGIN"), QStringLiteral("Ultimo Usuário"), Busca::Nenhuma, 160}};
    d.relatorio = QStringLiteral("RelContas.fr3");
    d.datasetRelatorio = QStringLiteral("frxDBContas");
    return d;
}

Definicao definicaoPlano()
{
    Definicao d;
    d.caption = QStringLiteral("Plano de Contas");
    d.componente = QStringLiteral("frmPlano");
    d.menu = QStringLiteral("MnPlanoContas");
    d.tabela = QStringLiteral("PLANO");
    d.modelo = QStringLiteral("select * from PLANO /*where*/ ");
    // The description is searched here as Inicio, while the accounts use Parte. DC, like TIPO
    // there, gets its own condition in filtro.
    d.colunas = {{QStringLiteral("CODIGO"), QStringLiteral("Código"), Busca::Codigo, 90},
                 {QStringLiteral("DESCRICAO"), QStringLiteral("Descrição"), Busca::Inicio, 420},
                 {QStringLiteral("DC"), QStringLiteral("Tipo"), Busca::Inicio, 60}};
    d.relatorio = QStringLiteral("RelPlano.fr3");
    d.datasetRelatorio = QStringLiteral("frxDBPlano");
    return d;
}

} // namespace

TfrmContas::TfrmContas(core::TDados &dados) : Cadastro(dados, dados.qryContas, definicaoContas()) {}

QVector<QPair<QString, QString>> TfrmContas::tipos()
{
    // Pairs of shown name and stored letter. "C" stands for COFRE and CAIXA is "X", so a search
    // for C in the "Tipo" column finds the COFRE accounts.
    return {{QStringLiteral("BANCO"), QStringLiteral("B")},
            {QStringLiteral("CAIXA"), QStringLiteral("X")},
            {QStringLiteral("SUBCAIXA"), QStringLiteral("S")},
            {QStringLiteral("COFRE"), QStringLiteral("C")}};
}

void TfrmContas::novaLinha(db::Dataset &linha)
{
    // A new account starts out belonging to the current company.
    linha.fieldByName(QStringLiteral("EMPRESA")).setAsInteger(empresa());
}

// Account 1 is the general cash account and cannot be edited; any other code passes untouched.
void TfrmContas::aoEditar(db::Dataset &linha)
{
    if (linha.fieldByName(QStringLiteral("CODIGO")).asInteger() != 1)
        return;
    // The edit is cancelled and the screen sent back to the list before the throw, because nothing
    // after it runs and the row would otherwise stay in edit.
    linha.cancel();
    pagina = Lista;
    foco = QStringLiteral("edtLoc");
    throw base::Error(QStringLiteral("Não é permitido alterar o caixa geral!"));
}

db::Clause TfrmContas::filtro(int c, const QString &t) const
{
    // The column is recognised by its field name, not its position, so reordering the columns does
    // not break this. Other columns keep the base class's search.
    if (definicao().colunas.at(c).campo == QLatin1String("TIPO"))
        return letraIgual(QStringLiteral("TIPO"), t, conector());
    return Cadastro::filtro(c, t);
}

TfrmPlano::TfrmPlano(core::TDados &dados) : Cadastro(dados, dados.qryPlano, definicaoPlano()) {}

QVector<QPair<QString, QString>> TfrmPlano::tipos()
{
    // The stored letters are the ones the "Tipo" search compares with, so typing "d" lists the
    // DÉBITO entries.
    return {{QStringLiteral("CRÉDITO"), QStringLiteral("C")}, {QStringLiteral("DÉBITO"), QStringLiteral("D")}};
}

db::Clause TfrmPlano::filtro(int c, const QString &t) const
{
    // Same rule as for the accounts' TIPO: the letter must match exactly, through letraIgual.
    if (definicao().colunas.at(c).campo == QLatin1String("DC"))
        return letraIgual(QStringLiteral("DC"), t, conector());
    return Cadastro::filtro(c, t);
}

} // namespace finance
