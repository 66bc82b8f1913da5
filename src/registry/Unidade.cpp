// Units of measure: typed key, prefix searches only, and the guard for units that products use.
#include "registry/Unidade.h"

#include "core/Consultas.h"
#include "core/Dados.h"

#include "platform/dialogs/Dialogs.h"

namespace registry {

namespace {
// Runs the unit screen on the shared Cadastro base, which is configured by the definition built
// here. For an edited row, aoEditar has to store the old abbreviation before confere runs, because
// confere compares the typed one with it. Renaming and deleting both depend on the same product
// count, and a refusal shows a message and returns false.
Definicao definicaoUnidade()
{
    Definicao d;
    d.caption = QStringLiteral("Unidade");
    d.componente = QStringLiteral("frmUnidade");
    // No key of its own: the rights are those of the item or screen that opened it.
    d.tabela = QStringLiteral("UNIDADE");
    d.modelo = QStringLiteral("select * from unidade /*where*/");
    d.colunas = {{QStringLiteral("CODIGO"), QStringLiteral("Sigla"), Busca::Inicio, 90},
                 {QStringLiteral("DESCRICAO"), QStringLiteral("Descrição"), Busca::Inicio, 420}};
    d.chave = Chave::Digitada;
    d.relatorio = QStringLiteral("RelUnidade.fr3");
    d.datasetRelatorio = QStringLiteral("frxDBUnidade");
    d.ctrlDel = CtrlDel::Grade;
    return d;
}
} // namespace

TfrmUnidade::TfrmUnidade(core::TDados &dados) : Cadastro(dados, dados.qryUnidade, definicaoUnidade()) {}

// The count has no company condition, so a product of one company also blocks a change made from
// another.
int TfrmUnidade::produtosComUnidade(const QString &sigla) const
{
    return core::primeiroInteiro(dados().Conexao, QStringLiteral("select count(*) from PRODUTO where UNIDADE=:U"),
                                 {{QStringLiteral("U"), sigla}});
}

void TfrmUnidade::aoEditar(db::Dataset &linha)
{
    m_siglaLida = linha.fieldByName(QStringLiteral("CODIGO")).asString();
}

bool TfrmUnidade::confere(db::Dataset &linha)
{
    const QString sigla = linha.fieldByName(QStringLiteral("CODIGO")).asString().trimmed();
    if (sigla.isEmpty()) {
        ui::dialogs().information(QStringLiteral("Digite a Sigla !"));
        foco = QStringLiteral("Sigla");
        return false;
    }
    // The count uses the old abbreviation, since that is what products hold: changing "UN" to "PC"
    // is refused while one product has "UN". Inserts and edits that leave the abbreviation alone
    // skip the query.
    if (linha.state() == db::DatasetState::Edit && sigla != m_siglaLida && produtosComUnidade(m_siglaLida) > 0) {
        ui::dialogs().information(QStringLiteral("A unidade %1 é usada por produtos e sua sigla não pode ser alterada!").arg(m_siglaLida));
        foco = QStringLiteral("Sigla");
        return false;
    }
    return Cadastro::confere(linha);
}

bool TfrmUnidade::podeExcluir(db::Dataset &linha)
{
    // Read from the row itself, because m_siglaLida is filled only when an edit begins.
    const QString sigla = linha.fieldByName(QStringLiteral("CODIGO")).asString();
    if (produtosComUnidade(sigla) == 0)
        return true;
    ui::dialogs().information(QStringLiteral("A unidade %1 é usada por produtos e não pode ser excluída!").arg(sigla));
    return false;
}

} // namespace registry
