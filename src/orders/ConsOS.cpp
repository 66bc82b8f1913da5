// The service-order list's commands. Reopening a finished order stores 'A' together with the
// return of its variant stock, so leaving the editor unsaved neither keeps it finished with its
// stock back nor gives the stock back twice on a later reopen.
#include "orders/ConsOS.h"

#include "orders/CadOS.h"

#include "core/CamposDataset.h"
#include "core/DMEstoque.h"
#include "core/Dados.h"

#include "platform/base/Error.h"
#include "platform/db/UnitOfWork.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/report/DbSource.h"
#include "platform/report/Report.h"

namespace orders {

using F = TListaOS::Filtro;

// Runs the service-order list on top of TListaOS, which receives the searchable columns here and
// the list's statement from sqlLista. Novo, Alterar and Visualizar each build a TfrmCadOS on the
// stack, load it and pass it through mostra; the first two then refresh the list. Printing takes
// two steps: Imprimir shows the panel, then ImprimeOS has preparaRelatorio load the current
// order's lines and bind the datasets. The button flags inherited from the base also serve as
// guards against running a command again while its editor is open.
TfrmConsOS::TfrmConsOS(core::TDados &dados, core::TDMEstoque &estoque)
    : TListaOS(dados, estoque,
               {{QStringLiteral("Numero"), QStringLiteral("CODIGO"), QStringLiteral("CODIGO"), F::Igual},
                {QStringLiteral("Nº Série"), QStringLiteral("NUMERO_SERIE"), QStringLiteral("NUMERO_SERIE"), F::Comeca},
                {QStringLiteral("Data Inicio"), QStringLiteral("DATA_INICIO"), QStringLiteral("DATA_INICIO"), F::Periodo},
                {QStringLiteral("Data termino"), QStringLiteral("DATA_TERMINO"), QStringLiteral("DATA_TERMINO"), F::Periodo},
                {QStringLiteral("Solicitante"), QStringLiteral("NOME"), QStringLiteral("NOME"), F::ComecaOuParte},
                {QStringLiteral("Descricao"), QStringLiteral("DESCRICAO"), QStringLiteral("DESCRICAO"), F::ComecaOuParte},
                {QStringLiteral("Total"), QStringLiteral("TOTAL_GERAL"), QStringLiteral("TOTAL_GERAL"), F::MaiorIgual}}),
      qryDetalhe(dados.Conexao), qryAtendentes(dados.Conexao), qryTecnicos(dados.Conexao)
{
    // Only the statements are set here. FormShow opens the two people queries, while qryDetalhe
    // waits for preparaRelatorio to give it an order.
    qryDetalhe.setSql(QStringLiteral("select * from OS_DETALHE where FK_OS_MASTER = :OS order by CODIGO"));
    qryAtendentes.setSql(QStringLiteral("select CODIGO, FANTASIA from PESSOA where ATENDENTE = 'S' order by FANTASIA"));
    qryTecnicos.setSql(QStringLiteral("select CODIGO, FANTASIA from PESSOA where TECNICO = 'S' order by FANTASIA"));
    for (db::Query *q : {&qryDetalhe, &qryAtendentes, &qryTecnicos})
        q->setReadOnly(true);
}

TfrmConsOS::~TfrmConsOS() = default;

// The left join keeps orders that have no attendant. The window sum runs after the where, so every
// row carries the total of the whole filtered list: two orders of 100 and 50 both show TTOTAL 150.
QString TfrmConsOS::sqlLista() const
{
    return QStringLiteral("select OS.*, A.FANTASIA VIRTUAL_ATENDENTE, sum(OS.TOTAL_GERAL) over () TTOTAL from OS_MASTER OS "
                          "left join PESSOA A on A.CODIGO = OS.FK_ATENDENDE where OS.CODIGO > 0 and OS.FK_EMPRESA = :EMPRESA "
                          "and OS.DATA_EMISSAO between :DATA1 and :DATA2 /*where*/ /*ordem*/");
}

void TfrmConsOS::FormShow()
{
    core::reabre(qryAtendentes);
    core::reabre(qryTecnicos);
    // The number column's title clicked while ascending: the list opens highest number first.
    TitleClick(0);
}

// The editor is a local of the calling command, so mostraEditor must not keep the reference after
// it returns. The test is needed because calling an empty std::function throws.
void TfrmConsOS::mostra(TfrmCadOS &editor)
{
    editor.FormShow();
    if (mostraEditor)
        mostraEditor(editor);
}

void TfrmConsOS::Novo()
{
    if (!btnNovoVisivel)
        return;
    TfrmCadOS editor(m_dados, m_estoque);
    editor.vPessoa.clear();
    editor.novo(m_dados.Numerador(QStringLiteral("OS_MASTER"), QStringLiteral("CODIGO"), QStringLiteral("N"), {}, {}));
    mostra(editor);
    Atualizar();
}

void TfrmConsOS::Alterar()
{
    if (!btnAlterarVisivel)
        return;
    if (!ui::dialogs().question(QStringLiteral("Tem certeza que deseja REABRIR OS?"), QStringLiteral("Confirmação")))
        return;
    const int codigo = codigoAtual();
    if (codigo <= 0)
        return;
    // This is the state as the list last read it; another terminal may have changed the order
    // since, which is why the update below tests it again.
    const QString situacao = situacaoAtual();
    if (alteracaoRecusada(situacao))
        return;
    // Only a finished order needs approval and a stock return; one in another accepted state goes
    // straight to the editor.
    if (situacao == QLatin1String("F")) {
        if (!aprovado()) {
            Atualizar();
            return;
        }
        db::unitOfWork(m_dados.Conexao, [&] {
            // If another terminal reopened the order first, the condition on 'F' matches no row,
            // the count is 0 and the throw comes before the stock call, so the same stock is not
            // returned a second time.
            if (m_dados.Conexao.execSQL(QStringLiteral("update OS_MASTER set SITUACAO = 'A' where CODIGO = :C and SITUACAO = 'F'"),
                                        {{"C", codigo}}) != 1)
                throw base::Error(QStringLiteral("A OS foi alterada em outro terminal. Atualize a lista e tente de novo."));
            m_estoque.EstoqueGradeOS(codigo, QStringLiteral("E"));
        });
    }
    // Lowered while the editor is open, so a second Alterar stops at its first test. The
    // destructor of volta raises it again on every way out, including a failed abre or an
    // exception.
    btnAlterarVisivel = false;
    struct Volta {
        TfrmConsOS &t;
        ~Volta() { t.btnAlterarVisivel = true; }
    } volta{*this};
    TfrmCadOS editor(m_dados, m_estoque);
    if (!editor.abre(codigo))
        return;
    editor.vPessoa = editor.valor(QStringLiteral("NOME")).toString();
    mostra(editor);
    Atualizar();
}

void TfrmConsOS::Visualizar()
{
    const int codigo = codigoAtual();
    if (codigo <= 0 || !btnVisualizarHabilitado)
        return;
    btnVisualizarHabilitado = false;
    struct Volta {
        TfrmConsOS &t;
        ~Volta() { t.btnVisualizarHabilitado = true; }
    } volta{*this};
    TfrmCadOS editor(m_dados, m_estoque);
    if (!editor.abre(codigo))
        return;
    editor.vPessoa = editor.valor(QStringLiteral("NOME")).toString();
    // Set before mostra, so the editor's FormShow already runs with these parts disabled.
    editor.btnFinalizarHabilitado = editor.pnlTotaisHabilitado = editor.paginasHabilitadas = false;
    editor.pnlServicoHabilitado = false;
    mostra(editor);
}

void TfrmConsOS::Imprimir()
{
    if (codigoAtual() > 0)
        pnlImpressaoVisivel = true;
}

void TfrmConsOS::ImprimeOS(bool bobina)
{
    std::unique_ptr<report::Report> relatorio = report::createReport();
    // The order number passed in is ignored because preparaRelatorio reads codigoAtual itself.
    comOrdemAtual([&](int) {
        preparaRelatorio(*relatorio, bobina);
        relatorio->showPreview();
    });
}

void TfrmConsOS::preparaRelatorio(report::Report &relatorio, bool bobina)
{
    // Closed first so that the open below runs again with the new order's number instead of
    // keeping the previous order's lines.
    qryDetalhe.close();
    qryDetalhe.paramByName(QStringLiteral("OS")).setValue(codigoAtual());
    qryDetalhe.open();
    relatorio.loadFromFile(bobina ? QStringLiteral("\\Relatorio\\RelOS80.fr3") : QStringLiteral("\\Relatorio\\RelOS.fr3"));
    relatorio.setDataset(QStringLiteral("frxDBOS_Master"), report::fromDataset(qryOS));
    relatorio.setDataset(QStringLiteral("frxDBOS_Detalhe"), report::fromDataset(qryDetalhe));
    relatorio.setDataset(QStringLiteral("frxDBEmpresa"), report::fromDataset(m_dados.qryEmpresa));
}

} // namespace orders
