// The people list: clauses built off the window thread, the dataset touched only on it.
#include "registry/Pessoas.h"

#include "registry/Rotinas.h"

#include "core/Dados.h"

#include "platform/base/Clock.h"
#include "platform/base/Error.h"
#include "platform/base/Text.h"
#include "platform/db/NextKey.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/report/Report.h"

#include <QCoreApplication>
#include <QRunnable>

namespace registry {

namespace {

// Runs the PESSOA list on top of Cadastro, with searches that pass through a second thread.
// localiza copies the search inputs into an Entrada, a pool task turns them into SQL with
// clausula, and a queued call brings the clause back to entrega, which alone runs the list's
// query. m_geracao numbers the searches so that an overtaken result is dropped, and m_aposEntrega
// keeps work that must wait for the rows. New and changed rows stay open in the list's dataset
// until aposEditor finds them finished or cancels them.
const char *const kPapeis[] = {"CLI", "FUN", "FORN", "ADM", "PARC"};

Definicao definicaoPessoas()
{
    Definicao d;
    d.caption = QStringLiteral("Contatos");
    d.componente = QStringLiteral("frmPessoas");
    d.menu = QStringLiteral("MnPessoas");
    d.tabela = QStringLiteral("PESSOA");
    // The condition CODIGO>0 is there before the marker, so each filter can simply begin with "
    // and ".
    d.modelo = QStringLiteral("select * from PESSOA where CODIGO>0 /*where*/  ");
    // idx points into this list for the search field, the sort field and the report text, so a
    // change of order also changes what index 0 in FormShow means.
    d.colunas = {{QStringLiteral("CODIGO"), QStringLiteral("Código"), Busca::Codigo, 7},
                 {QStringLiteral("RAZAO"), QStringLiteral("Nome/Razão"), Busca::Parte, 25},
                 {QStringLiteral("FANTASIA"), QStringLiteral("Apelido/Fantasia"), Busca::Parte, 21},
                 {QStringLiteral("CNPJ"), QStringLiteral("CPF/CNPJ"), Busca::Inicio, 13},
                 {QStringLiteral("IE"), QStringLiteral("RG/IE"), Busca::Inicio, 10},
                 {QStringLiteral("ENDERECO"), QStringLiteral("Endereço"), Busca::Parte, 25},
                 {QStringLiteral("MUNICIPIO"), QStringLiteral("Cidade"), Busca::Parte, 19},
                 {QStringLiteral("UF"), QStringLiteral("UF"), Busca::Inicio, 4},
                 {QStringLiteral("TIPO_RECEBIMENTO"), QStringLiteral("Recebimento"), Busca::Inicio, 10}};
    d.campoNome = QStringLiteral("RAZAO");
    d.relatorio = QStringLiteral("RelPessoas.fr3");
    d.datasetRelatorio = QStringLiteral("frxDBClientes");
    return d;
}

// What a search needs, taken on the window thread.
struct Entrada {
    QString texto;
    // Goes into the SQL text as it is, so it must be a column name from the definition and not
    // typed text.
    QString campo;
    Busca busca = Busca::Codigo;
    // Joined directly to the column name in "order by", so it must bring its own leading space, as
    // " ASC" does.
    QString ordem;
    int papel = 0;
    int situacao = 0;
    bool porParte = false;
};

// The joined clauses of one search: search, role, status, order. Pure: it runs off the window thread.
db::Clause clausula(const Entrada &e)
{
    db::Clause c;
    // The text is compared in upper case: "silva" is searched as "SILVA".
    const QString t = base::upperCase(e.texto);
    if (!e.texto.trimmed().isEmpty()) {
        if (e.busca == Busca::Codigo) {
            // Text that is not a number binds a null, which equals no code, so the list comes back
            // empty instead of unfiltered.
            bool ok = false;
            const qlonglong n = t.trimmed().toLongLong(&ok);
            c += db::Clause(QStringLiteral(" and CODIGO=:busca"), {{QStringLiteral("busca"), ok ? QVariant(n) : QVariant()}});
        } else {
            // The leading wildcard needs both a column searched by part and the company's setting:
            // "SILVA" then becomes "%SILVA%", otherwise "SILVA%".
            const QString p = e.busca == Busca::Parte && e.porParte ? QStringLiteral("%") : QString();
            c += db::Clause(QStringLiteral(" and ") + e.campo + QStringLiteral(" LIKE :busca"), {{QStringLiteral("busca"), p + t + QStringLiteral("%")}});
        }
    }
    if (e.papel >= 0 && e.papel < 5)
        c += db::Clause(QStringLiteral(" and ") + QString::fromLatin1(kPapeis[e.papel]) + QStringLiteral("=:papel"), {{QStringLiteral("papel"), QStringLiteral("S")}});
    // 0 asks for ATIVO 'S' and 1 for 'N'; 2 adds nothing and lists both.
    if (e.situacao == 0 || e.situacao == 1)
        c += db::Clause(QStringLiteral(" and ATIVO=:ativo"), {{QStringLiteral("ativo"), e.situacao == 0 ? QStringLiteral("S") : QStringLiteral("N")}});
    // Must stay last, because the whole clause replaces one marker and no condition may follow an
    // "order by".
    c += db::Clause(QStringLiteral(" order by ") + e.campo + e.ordem);
    return c;
}

} // namespace

TfrmPessoas::TfrmPessoas(core::TDados &dados) : Cadastro(dados, dados.qryPessoas, definicaoPessoas())
{
    vOrdem = QStringLiteral(" ASC");
}

TfrmPessoas::~TfrmPessoas()
{
    // No task may outlive the screen; results still queued die with m_contexto.
    m_tarefas.waitForDone();
}

QStringList TfrmPessoas::papeis()
{
    return {QStringLiteral("Clientes"), QStringLiteral("Funcionários"), QStringLiteral("Fornecedores"),
            QStringLiteral("Administradoras"), QStringLiteral("Parceiros"), QStringLiteral("Todos")};
}

QStringList TfrmPessoas::situacoes()
{
    return {QStringLiteral("Ativos"), QStringLiteral("Inativos"), QStringLiteral("Todos")};
}

void TfrmPessoas::FormShow()
{
    idx = 0;
    pagina = Lista;
    foco = QStringLiteral("edtLoc");
    // The first click sorts ascending (the marker differs from " ASC" on purpose).
    vOrdem = QStringLiteral("asc");
    // The rows arrive later through entrega, so whether the list is empty can only be asked in
    // this follow-up, not right after the search is started.
    m_aposEntrega = [this] {
        if (lista().isEmpty())
            criaConsumidorFinal();
    };
    DBGrid1TitleClick(0);
}

void TfrmPessoas::TabSet1Change(int aba)
{
    TabSet1 = aba;
    localiza();
}

void TfrmPessoas::TabSet2Click(int aba)
{
    TabSet2 = aba;
    localiza();
}

void TfrmPessoas::localiza()
{
    // A copy of the inputs: the task never reads the screen's fields, so typing or changing tabs
    // meanwhile cannot alter a search already started.
    Entrada e;
    e.texto = edtLoc;
    e.campo = definicao().colunas.at(idx).campo;
    e.busca = definicao().colunas.at(idx).busca;
    e.ordem = vOrdem;
    e.papel = TabSet1;
    e.situacao = TabSet2;
    e.porParte = pesquisaPorParte();
    // Incremented on the window thread only; the task carries its own number back for entrega to
    // compare.
    const quint64 geracao = ++m_geracao;
    QObject *contexto = &m_contexto;
    m_tarefas.start([this, e, geracao, contexto] {
        const db::Clause c = clausula(e);
        // The queued connection makes entrega run in the event loop of the thread m_contexto
        // belongs to, which keeps the dataset off the pool thread.
        QMetaObject::invokeMethod(contexto, [this, geracao, c] { entrega(geracao, c); }, Qt::QueuedConnection);
    });
}

void TfrmPessoas::entrega(quint64 geracao, const db::Clause &c)
{
    // A result that a later search overtook is dropped: the list shows the latest one only.
    if (geracao != m_geracao)
        return;
    // Set before the query runs, so buscaPendente turns false even if opening the list throws.
    m_entregue = geracao;
    db::applyTemplate(lista(), definicao().modelo, {{QStringLiteral("where"), c}});
    lista().open();
    lista().first();
    // A dropped result returns above without reaching this, so the follow-up waits for the search
    // that is really shown.
    if (m_aposEntrega) {
        // Taken out of the member before it is called: the follow-up runs once, and one that
        // starts another search can register a new follow-up without it being erased here.
        const std::function<void()> f = std::move(m_aposEntrega);
        m_aposEntrega = nullptr;
        f();
    }
    // Comes after the follow-up, so the window refreshes with the cursor already on its final row.
    if (listaMostrada)
        listaMostrada();
}

void TfrmPessoas::aguardaBusca()
{
    // Waiting for the pool only guarantees that the results were posted; they still have to be
    // delivered here. It loops because handling events may start yet another search. Call it on
    // the window thread.
    while (buscaPendente()) {
        m_tarefas.waitForDone();
        QCoreApplication::sendPostedEvents(&m_contexto);
        QCoreApplication::processEvents();
    }
}

void TfrmPessoas::criaConsumidorFinal()
{
    db::Query &d = lista();
    d.append();
    d.fieldByName(QStringLiteral("CODIGO")).setAsInteger(db::nextKey(dados().Conexao, {QStringLiteral("PESSOA"), QStringLiteral("CODIGO"), {}, {}, {}}));
    // The general defaults come first so that the values set below have the last word.
    padroesNovaPessoa(d, dados());
    for (const char *n : {"RAZAO", "FANTASIA"})
        d.fieldByName(QString::fromLatin1(n)).setAsString(QStringLiteral("CONSUMIDOR FINAL"));
    for (const char *n : {"ENDERECO", "BAIRRO", "NUMERO", "CEP"})
        d.fieldByName(QString::fromLatin1(n)).setAsString(QString());
    for (const char *n : {"CNPJ", "IE"})
        d.fieldByName(QString::fromLatin1(n)).setAsString(QStringLiteral(" "));
    dados().Posta(d);
}

bool TfrmPessoas::cxNovoClick()
{
    // The button's visibility doubles as a lock: a second click while the editor is open does
    // nothing.
    if (!bbNovoVisivel)
        return false;
    bbNovoVisivel = false;
    db::Query &d = lista();
    // A row can be appended only to an open dataset, and the first search may not have been
    // delivered yet.
    if (!d.active())
        d.open();
    d.append();
    d.fieldByName(QStringLiteral("CODIGO")).setAsInteger(db::nextKey(dados().Conexao, {QStringLiteral("PESSOA"), QStringLiteral("CODIGO"), {}, {}, {}}));
    // Must precede the assignments below, which replace some of the general defaults for this
    // screen.
    padroesNovaPessoa(d, dados());
    d.fieldByName(QStringLiteral("IE")).setAsString(QString());
    d.fieldByName(QStringLiteral("REGIME_TRIBUTARIO")).setAsString(QStringLiteral("SIMPLES"));
    for (const char *n : {"TECNICO", "ATENDENTE"})
        d.fieldByName(QString::fromLatin1(n)).setAsString(QStringLiteral("N"));
    d.fieldByName(QStringLiteral("DT_CADASTRO")).setAsDate(base::Clock::today());
    return true;
}

bool TfrmPessoas::cxAlterarClick()
{
    // Needs a current row as well as the visible button; on false nothing has changed and no
    // editor may be shown.
    if (!bbAlterarVisivel || !lista().active() || lista().isEmpty())
        return false;
    bbAlterarVisivel = false;
    lista().edit();
    return true;
}

void TfrmPessoas::aposEditor()
{
    // The editor leaves the row posted or cancelled; a row left half-way is discarded.
    if (editando())
        lista().cancel();
    FormCreate();
    foco = QStringLiteral("edtLoc");
}

void TfrmPessoas::cxAtualizarClick()
{
    btnAtualizarHabilitado = false;
    // Remembered by value before the search replaces the rows; it stays invalid when there is no
    // current row, and then no position is restored.
    const QVariant codigo = lista().active() && !lista().isEmpty() ? lista().fieldByName(QStringLiteral("CODIGO")).value() : QVariant();
    // entrega moves to the first row before calling this, so the position is restored afterwards.
    // The button also waits for the delivery, since localiza returns before the rows exist.
    m_aposEntrega = [this, codigo] {
        if (codigo.isValid())
            lista().locate(QStringLiteral("CODIGO"), codigo);
        btnAtualizarHabilitado = true;
    };
    localiza();
}

QString TfrmPessoas::frxReportGetValue() const
{
    // Example with both tabs at 0, "SILVA" typed and idx 1: "TIPO:Clientes | SITUAÇÃO:Ativos |
    // FILTRO:SILVA | ORDENADO: Nome/Razão".
    QString s = QStringLiteral("TIPO:") + papeis().value(TabSet1) + QStringLiteral(" | SITUAÇÃO:") + situacoes().value(TabSet2);
    if (!edtLoc.isEmpty())
        s += QStringLiteral(" | FILTRO:") + edtLoc;
    return s + QStringLiteral(" | ORDENADO: ") + definicao().colunas.at(idx).titulo;
}

void TfrmPessoas::preparaRelatorioPessoas(report::Report &relatorio)
{
    preparaRelatorio(relatorio);
    relatorio.setVariable(QStringLiteral("PARAMETRO"), frxReportGetValue());
}

void TfrmPessoas::cxImprimirClick()
{
    btnImpHabilitado = false;
    try {
        if (lista().active() && !lista().isEmpty()) {
            std::unique_ptr<report::Report> relatorio = report::createReport();
            preparaRelatorioPessoas(*relatorio);
            relatorio->showPreview();
        } else {
            ui::dialogs().information(QStringLiteral("Informações não encontradas!"));
        }
    } catch (...) {
        // The button is restored on failure too, and the error is passed on to the caller.
        btnImpHabilitado = true;
        foco = QStringLiteral("edtLoc");
        throw;
    }
    btnImpHabilitado = true;
    foco = QStringLiteral("edtLoc");
}

bool TfrmPessoas::excluiPessoa()
{
    // The questions come before the data checks, and each refusal returns false with the row
    // untouched. Without an aprovaSupervisor callback the deletion is refused.
    if (!lista().active() || lista().isEmpty())
        return false;
    if (!ui::dialogs().confirmacao(QStringLiteral("Exclusão de Registro?"), QStringLiteral("Tem certeza que deseja excluir esse registro?")))
        return false;
    // Asked every time, also of a supervisor.
    if (!aprovaSupervisor || !aprovaSupervisor())
        return false;
    const int codigo = lista().fieldByName(QStringLiteral("CODIGO")).asInteger();
    // Code 1 is reserved for the final consumer; the check goes by the code, not by the name,
    // which can be edited.
    if (codigo == 1) {
        ui::dialogs().warning(QStringLiteral("Para o sistema funcionar de forma correta,\r\no cliente \"Consumidor Final\" não pode ser excluído!"));
        return false;
    }
    // One sale with this client is enough to refuse, so the sales history keeps its person.
    db::Query vendas(dados().Conexao);
    vendas.setSql(QStringLiteral("SELECT COUNT(*) AS Total FROM VENDAS_MASTER WHERE ID_CLIENTE = :ID_CLIENTE"));
    vendas.paramByName(QStringLiteral("ID_CLIENTE")).setAsInteger(codigo);
    vendas.open();
    if (vendas.field(0).asInteger() > 0) {
        ui::dialogs().warning(QStringLiteral("Esse cliente possui movimentações e não pode ser excluído!"));
        return false;
    }
    // When the delete or the commit throws, unidade is destroyed before the handler runs, so no
    // transaction object is held while the message is open. Errors of other types go on to the
    // caller.
    try {
        db::Transaction unidade(dados().Conexao);
        lista().deleteRecord();
        unidade.commit();
    } catch (const base::Error &e) {
        ui::dialogs().error(QStringLiteral("Erro ao tentar excluir o cliente: ") + e.message());
        return false;
    }
    return true;
}

} // namespace registry
