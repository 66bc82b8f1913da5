// The registration-screen pattern: search, order, rights, numbering, save, cancel, print, delete.
#include "registry/Cadastro.h"

#include "core/Dados.h"

#include "platform/base/Error.h"
#include "platform/db/DatabaseError.h"
#include "platform/db/NextKey.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/report/DbSource.h"
#include "platform/report/Report.h"
#include "platform/db/UnitOfWork.h"

namespace registry {

// Runs a master-data screen over a query shared with its caller: searching and sorting rebuild the
// list statement, while the buttons take a row through append or edit, checks and post. FormCreate
// settles the rights, and FormShow then opens the list by choosing column 0. The Definicao
// supplies table, columns, messages and options, and the virtual steps let a screen add its own
// filter, defaults and checks at fixed points. Handlers leave their outcome in pagina, foco and
// the visibility flags for the form to show. The state of the shared query decides whether
// something is being edited.
Cadastro::Cadastro(core::TDados &dados, db::Query &lista, Definicao definicao)
    : m_dados(dados), m_lista(lista), m_def(std::move(definicao)), m_empresa(dados.Conexao)
{
    m_empresa.setSql(QStringLiteral("select * from EMPRESA where CODIGO=:id"));
    m_empresa.setReadOnly(true);
}

Cadastro::~Cadastro() = default;

void Cadastro::FormCreate()
{
    // The menu key has to be in place before Habilitacoes, which is called with it.
    if (!m_def.menu.isEmpty())
        m_dados.aMenu = m_def.menu;
    vOrdem = QStringLiteral("asc");
    if (m_def.direitos)
        m_dados.Habilitacoes(m_dados.aMenu, m_def.componente);
    // Comes after the rights call because direito reads qryPermissoesBotao.
    habilitaBotoes();
}

void Cadastro::habilitaBotoes()
{
    bbNovoVisivel = !m_def.direitos || direito(QStringLiteral("INCLUIR"));
    bbAlterarVisivel = !m_def.direitos || direito(QStringLiteral("EDITAR"));
}

bool Cadastro::direito(const QString &flag) const
{
    db::Query &r = m_dados.qryPermissoesBotao;
    if (!r.active() || r.isEmpty())
        return false;
    // Only the first rights row is consulted.
    r.first();
    return r.fieldByName(flag).asString() == QLatin1String("S");
}

int Cadastro::empresa() const
{
    return m_dados.idEmpresa;
}

bool PesquisaPorParte(core::TDados &dados)
{
    db::Query q(dados.Conexao);
    q.setSql(QStringLiteral("select PESQUISA_POR_PARTE from EMPRESA where CODIGO=:id"));
    q.paramByName(QStringLiteral("id")).setAsInteger(dados.idEmpresa);
    q.open();
    // Without a company row the answer is false, so searches match from the start of the text.
    return !q.isEmpty() && q.field(0).asString() == QLatin1String("S");
}

bool Cadastro::pesquisaPorParte() const
{
    return PesquisaPorParte(m_dados);
}

void Cadastro::FormShow()
{
    idx = 0;
    pagina = Lista;
    // Opening goes through the title click, so the search text, the order, the caption and the
    // list are set in one place.
    DBGrid1TitleClick(0);
}

QString Cadastro::titulo(int c) const
{
    const QString &t = m_def.colunas.at(c).titulo;
    return c == idx ? QStringLiteral(">>") + t : t;
}

void Cadastro::DBGrid1TitleClick(int coluna)
{
    if (coluna < 0 || coluna >= m_def.colunas.size())
        return;
    edtLoc.clear();
    // "asc" after creation differs from " ASC": the first click on any column sorts ascending.
    vOrdem = (coluna == idx && vOrdem == QLatin1String(" ASC")) ? QStringLiteral(" DESC") : QStringLiteral(" ASC");
    // Changed only after the order is worked out, which compares the click with the previous
    // column. With column 0 at " ASC", a click on 0 gives " DESC" and a click on 2 gives " ASC".
    idx = coluna;
    captionLocalizar = QStringLiteral("F6 | Localizar <<") + m_def.colunas.at(idx).titulo + QStringLiteral(">>");
    foco = QStringLiteral("edtLoc");
    localiza();
}

void Cadastro::edtLocChange(const QString &texto)
{
    edtLoc = texto;
    localiza();
}

bool Cadastro::edtLocKeyPress(QChar c) const
{
    // value() gives a default column when idx is out of range; its search kind is Parte, so every
    // character is accepted.
    const Busca b = m_def.colunas.value(idx).busca;
    if (b != Busca::Codigo && b != Busca::CodigoTexto)
        return true;
    return c.isDigit() || c == QChar(8) || c == QChar(9) || c == QChar(13) || c == QChar(27);
}

db::Clause Cadastro::filtro(int c, const QString &t) const
{
    const ColunaLista &col = m_def.colunas.at(c);
    // The connector is " and " for a company-bound list, whose statement already has a condition,
    // and " where " otherwise.
    const QString campo = conector() + col.campo;
    switch (col.busca) {
    case Busca::Codigo: {
        bool ok = false;
        const qlonglong n = t.toLongLong(&ok);
        // A text that is not a whole number (pasted) finds nothing: a null never equals a code.
        return db::Clause(campo + QStringLiteral(" = :busca"), {{QStringLiteral("busca"), ok ? QVariant(n) : QVariant()}});
    }
    case Busca::CodigoTexto:
        // Bound as text, so leading zeros count: "007" stays "007" here, while a Codigo column
        // would look for 7.
        return db::Clause(campo + QStringLiteral(" = :busca"), {{QStringLiteral("busca"), t}});
    case Busca::Parte:
        // For "par" the pattern is "%par%" when the company searches anywhere, else "par%".
        return db::Clause(campo + QStringLiteral(" like :busca"),
                          {{QStringLiteral("busca"), (pesquisaPorParte() ? QStringLiteral("%") : QString()) + t + QStringLiteral("%")}});
    case Busca::Inicio:
        return db::Clause(campo + QStringLiteral(" like :busca"), {{QStringLiteral("busca"), t + QStringLiteral("%")}});
    case Busca::MaiorIgual: {
        bool ok = false;
        // "12,5" is read as 12.5. "1.234,50" turns into "1.234.50", which is no number, so a null
        // is bound and no row matches.
        const double v = QString(t).replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&ok);
        return db::Clause(campo + QStringLiteral(" >= :busca"), {{QStringLiteral("busca"), ok ? QVariant(v) : QVariant()}});
    }
    case Busca::Nenhuma:
        break;
    }
    // An empty clause leaves the list unfiltered.
    return {};
}

void Cadastro::localiza()
{
    db::Clause clausula;
    const ColunaLista &col = m_def.colunas.at(idx);
    const QString t = edtLoc.trimmed();
    if (!t.isEmpty())
        clausula = filtro(idx, t);
    // The order joins the filter in the same clause because the template has one slot for both, as
    // in " where DESCRICAO like :busca order by DESCRICAO ASC". With no search text the order
    // stands alone.
    if (col.busca != Busca::Nenhuma)
        clausula += db::Clause(QStringLiteral(" order by ") + col.campo + QLatin1Char(' ') + vOrdem.trimmed());
    db::applyTemplate(m_lista, m_def.modelo, {{QStringLiteral("where"), clausula}});
    // Bound after the template is applied, and only here, since other statements need not contain
    // ":id".
    if (m_def.porEmpresa)
        m_lista.paramByName(QStringLiteral("id")).setAsInteger(empresa());
    m_lista.open();
    m_lista.first();
}

bool Cadastro::editando() const
{
    return m_lista.state() == db::DatasetState::Edit || m_lista.state() == db::DatasetState::Insert;
}

void Cadastro::numera()
{
    // The key is the next number of the screen's own table and key field. It is not reserved by
    // being shown, so posta asks for it again.
    m_lista.fieldByName(m_def.campoChave)
        .setAsInteger(db::nextKey(m_dados.Conexao, {m_def.tabela, m_def.campoChave, {}, {}, {}}));
}

bool Cadastro::bbNovoClick()
{
    if (!bbNovoVisivel)
        return false;
    pagina = Editor;
    m_lista.append();
    // The row must exist before it can take a number, and novaLinha comes last so that a screen's
    // defaults can rely on the key.
    if (m_def.chave == Chave::Numerada)
        numera();
    novaLinha(m_lista);
    foco = focoEditor();
    return true;
}

bool Cadastro::bbAlterarClick()
{
    // A refusal returns before anything changes, so the page and the row stay as they were.
    if (!bbAlterarVisivel || !m_lista.active() || m_lista.isEmpty())
        return false;
    pagina = Editor;
    m_lista.edit();
    aoEditar(m_lista);
    foco = focoEditor();
    return true;
}

bool Cadastro::confere(db::Dataset &linha)
{
    // A name made only of blanks counts as missing.
    if (!linha.fieldByName(m_def.campoNome).asString().trimmed().isEmpty())
        return true;
    ui::dialogs().information(m_def.msgNome);
    foco = QStringLiteral("Nome");
    return false;
}

void Cadastro::posta()
{
    // The number shown at "Novo" may have been taken by another terminal since: the row takes the
    // next number again in the inserting transaction and, when another writer commits the same
    // number first, tries the following one.
    db::unitOfWork(m_dados.Conexao, [&] {
        // The last function limits the retry to numbered inserts. A typed key that already exists
        // is not replaced; its error goes on to btnGravarClick.
        db::retryOnKeyViolation(
            m_dados.Conexao,
            [this] {
                // Runs again on each attempt: if 15 was shown but has been stored elsewhere
                // meanwhile, the row can go in as 16. An edited row keeps its key.
                if (m_lista.state() == db::DatasetState::Insert && m_def.chave == Chave::Numerada)
                    numera();
                m_lista.post();
            },
            [this] { return m_def.chave == Chave::Numerada && m_lista.state() == db::DatasetState::Insert; });
    });
}

bool Cadastro::btnGravarClick()
{
    if (editando()) {
        // Checked before any transaction begins; confere has already shown its message and set
        // foco.
        if (!confere(m_lista))
            return false;
        try {
            posta();
        } catch (const base::Error &e) {
            // The row stays in its state, so nothing typed is lost.
            ui::dialogs().error(e.message());
            foco = focoEditor();
            return false;
        }
    }
    // Also reached when nothing was being edited, so saving then simply returns to the list.
    pagina = Lista;
    foco = QStringLiteral("edtLoc");
    return true;
}

bool Cadastro::btnCancelarClick()
{
    // A "no" changes nothing: the row stays in edit and the editor stays open.
    if (editando() && !m_def.perguntaAoCancelar.isEmpty() && !ui::dialogs().question(m_def.perguntaAoCancelar))
        return false;
    if (editando())
        m_lista.cancel();
    pagina = Lista;
    foco = QStringLiteral("edtLoc");
    return true;
}

void Cadastro::preparaRelatorio(report::Report &relatorio)
{
    // Read from the program's Relatorio folder; the bare name also names the preview's PDF file.
    relatorio.loadFromFile(m_def.relatorio);
    relatorio.setDataset(m_def.datasetRelatorio, report::fromDataset(m_lista));
    // The header reads the company the session works for.
    m_empresa.close();
    // Closed and bound again for every report, so the header follows a change of the session's
    // company.
    m_empresa.paramByName(QStringLiteral("id")).setAsInteger(empresa());
    m_empresa.open();
    relatorio.setDataset(QStringLiteral("frxDBEmpresa"), report::fromDataset(m_empresa));
}

void Cadastro::btnImpClick()
{
    // Off while the report is built and shown, so a second click cannot start another one.
    btnImpHabilitado = false;
    try {
        if (m_lista.active() && !m_lista.isEmpty()) {
            std::unique_ptr<report::Report> relatorio = report::createReport();
            preparaRelatorio(*relatorio);
            relatorio->showPreview();
        } else {
            ui::dialogs().information(QStringLiteral("Informações não encontradas!"));
        }
    } catch (...) {
        // Restored before the error goes on; otherwise a failed report would leave the button off
        // for good.
        btnImpHabilitado = true;
        throw;
    }
    btnImpHabilitado = true;
}

bool Cadastro::apaga(const QString &recusa)
{
    // Asked before the transaction; the screen's own check has already told the user why the row
    // stays.
    if (!podeExcluir(m_lista))
        return false;
    try {
        db::unitOfWork(m_dados.Conexao, [&] { m_lista.deleteRecord(); });
    } catch (const base::Error &e) {
        // The refused statement changed nothing and the row stays in the list.
        ui::dialogs().error(recusa.isEmpty() ? e.message() : recusa);
        return false;
    }
    return true;
}

bool Cadastro::excluiRegistro()
{
    if (!m_def.excluiComDel || !m_lista.active() || m_lista.isEmpty())
        return false;
    if (!ui::dialogs().confirmacao(QStringLiteral("Exclusão de Registro?"), QStringLiteral("Tem certeza que deseja excluir esse registro?")))
        return false;
    // Asked every time, also of a supervisor: a delete is never spared the approval.
    if (!aprovaSupervisor || !aprovaSupervisor())
        return false;
    return apaga(m_def.msgExclusaoRecusada);
}

bool Cadastro::excluiPelaGrade()
{
    // This path asks only its own question and needs no supervisor, unlike excluiRegistro.
    if (m_def.ctrlDel != CtrlDel::Grade || !m_lista.active() || m_lista.isEmpty())
        return false;
    if (!ui::dialogs().question(QStringLiteral("Excluir registro?")))
        return false;
    // With no refusal text given, the user sees the database's own message.
    return apaga({});
}

} // namespace registry
