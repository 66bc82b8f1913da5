// The order lists' shared loading, rights, approval and cancel.
#include "orders/ListaOS.h"

#include "core/CamposDataset.h"
#include "core/DMEstoque.h"
#include "core/Dados.h"

#include "platform/base/Clock.h"
#include "platform/base/Error.h"
#include "platform/base/Format.h"
#include "platform/db/SqlTemplate.h"
#include "platform/db/UnitOfWork.h"
#include "platform/dialogs/Dialogs.h"

namespace orders {

using base::Currency;
using core::campo;

// Holds the screen state and the commands that the order lists share; a derived list brings its
// columns and, through sqlLista, its statement. FormCreate sets the period and the rights,
// TitleClick picks column and direction, and AtualizaLista turns the public fields into conditions
// and loads qryOS. The commands then work on the current row of qryOS, so they do nothing while it
// is closed or empty. Cancelar changes the order's state and its stock in one unit of work.
TListaOS::TListaOS(core::TDados &dados, core::TDMEstoque &estoque, std::vector<Coluna> colunas)
    : qryOS(dados.Conexao), m_dados(dados), m_estoque(estoque), m_colunas(std::move(colunas))
{
    qryOS.setReadOnly(true);
    for (const Coluna &c : m_colunas)
        titulos << c.titulo;
}

TListaOS::~TListaOS() = default;

// An index outside 0 to 3 gives an empty string just as tab 0 does, and AtualizaLista then adds no
// state condition.
QString TListaOS::abaSituacao(int aba)
{
    static const char *const s[] = {"", "A", "F", "C"};
    return aba >= 0 && aba < 4 ? QString::fromLatin1(s[aba]) : QString();
}

void TListaOS::FormCreate()
{
    // Opened on 15 March, the list covers 01/03 to 15/03 of that year.
    const QDate hoje = base::Clock::today();
    maskInicio = base::formatDateTime(QStringLiteral("dd/mm/yyyy"), QDate(hoje.year(), hoje.month(), 1));
    maskFim = base::formatDateTime(QStringLiteral("dd/mm/yyyy"), hoje);
    crescente = true;
    // Must come before the three direito calls, which read their flags from the first row of
    // qryPermissoesBotao. A closed or empty query, or a flag other than "S", means no right.
    m_dados.Habilitacoes(m_dados.aMenu, telaDireitos());
    db::Query &r = m_dados.qryPermissoesBotao;
    const auto direito = [&r](const char *flag) {
        if (!r.active() || r.isEmpty())
            return false;
        r.first();
        return campo(r, flag).asString() == QLatin1String("S");
    };
    btnNovoVisivel = direito("INCLUIR");
    btnAlterarVisivel = direito("EDITAR");
    btnCancelarVisivel = direito("EXCLUIR");
}

void TListaOS::TitleClick(int i)
{
    if (i < 0 || i >= int(m_colunas.size()))
        return;
    // The text was typed for the column selected until now and would be read by another filter
    // rule.
    edtLoc.clear();
    // Compared with the old coluna, so it has to stand before the assignment. With column 0
    // ascending, a click on 0 turns to descending and the next one back; a click on 3 starts
    // ascending.
    crescente = i != coluna || !crescente;
    coluna = i;
    // Rebuilding the titles drops the ">>" of the column selected before. The label takes the
    // title before the new mark is added.
    titulos.clear();
    for (const Coluna &c : m_colunas)
        titulos << c.titulo;
    lblLocalizar = QStringLiteral("Localizar <<") + titulos[i] + QStringLiteral(">>");
    titulos[i] = QStringLiteral(">>") + titulos[i];
    AtualizaLista();
}

// An empty or malformed text throws, so AtualizaLista stops before it touches qryOS and the rows
// shown stay.
QDate TListaOS::data(const QString &texto) const
{
    const QDate d = base::strToDateDef(texto, QDate());
    if (!d.isValid())
        throw base::Error(QStringLiteral("'") + texto + QStringLiteral("' não é uma data válida"));
    return d;
}

void TListaOS::AtualizaLista()
{
    const QDate inicio = data(maskInicio);
    const QDate fim = data(maskFim);
    db::Clause where;
    const Coluna &c = m_colunas[size_t(coluna)];
    const QString texto = edtLoc.trimmed();
    const QString col = QStringLiteral("OS.") + c.coluna;
    // A date column ignores the search text and takes the period itself, on top of the period that
    // sqlLista already applies through :DATA1 and :DATA2.
    if (c.filtro == Filtro::Periodo) {
        where += db::Clause(QStringLiteral(" and ") + col + QStringLiteral(" between :LOC1 and :LOC2"), {{"LOC1", inicio}, {"LOC2", fim}});
    } else if (!texto.isEmpty()) {
        switch (c.filtro) {
        case Filtro::Igual: {
            bool ok = false;
            const int n = texto.toInt(&ok);
            // A text that is no number finds no order.
            where += ok ? db::Clause(QStringLiteral(" and ") + col + QStringLiteral(" = :LOC"), {{"LOC", n}})
                        : db::Clause(QStringLiteral(" and 1 = 0"));
            break;
        }
        case Filtro::Comeca:
        // For "SILVA" the pattern is "SILVA%"; it becomes "%SILVA%" only on a ComecaOuParte column
        // of a company with PESQUISA_POR_PARTE = "S".
        case Filtro::ComecaOuParte: {
            const bool porParte = c.filtro == Filtro::ComecaOuParte &&
                                  campo(m_dados.qryEmpresa, "PESQUISA_POR_PARTE").asString() == QLatin1String("S");
            where += db::Clause(QStringLiteral(" and ") + col + QStringLiteral(" like :LOC"),
                                {{"LOC", (porParte ? QStringLiteral("%") : QString()) + texto + QStringLiteral("%")}});
            break;
        }
        case Filtro::MaiorIgual: {
            Currency valor;
            where += Currency::tryParse(texto, valor)
                         ? db::Clause(QStringLiteral(" and ") + col + QStringLiteral(" >= :LOC"), {{"LOC", QVariant::fromValue(valor)}})
                         : db::Clause(QStringLiteral(" and 1 = 0"));
            break;
        }
        // Handled before the switch; the label completes the list of Filtro values.
        case Filtro::Periodo:
            break;
        }
    }
    const QString situacao = abaSituacao(aba);
    if (!situacao.isEmpty())
        where += db::Clause(QStringLiteral(" and OS.SITUACAO = :SITUACAO"), {{"SITUACAO", situacao}});
    // A column name cannot be a bound parameter, so it is joined into the text. It comes from
    // m_colunas, while what the user types goes in as :LOC.
    const QString ordem = QStringLiteral(" order by ") + col + (crescente ? QStringLiteral(" asc") : QStringLiteral(" desc"));
    db::applyTemplate(qryOS, sqlLista(), {{QStringLiteral("where"), where}, {QStringLiteral("ordem"), db::Clause(ordem)}});
    qryOS.paramByName(QStringLiteral("EMPRESA")).setValue(core::empresaAtual(m_dados.qryEmpresa));
    qryOS.paramByName(QStringLiteral("DATA1")).setValue(inicio);
    qryOS.paramByName(QStringLiteral("DATA2")).setValue(fim);
    qryOS.open();
    // sqlLista has to deliver TTOTAL and DESCRICAO for these labels, and CODIGO and SITUACAO for
    // the commands on the current row.
    const Currency total = qryOS.isEmpty() ? Currency() : campo(qryOS, "TTOTAL").asCurrency();
    lblTotal = base::formatFloat(QStringLiteral(",0.00"), total);
    lblDescricao = qryOS.isEmpty() ? QString() : campo(qryOS, "DESCRICAO").asString();
}

int TListaOS::codigoAtual()
{
    return qryOS.active() && !qryOS.isEmpty() ? campo(qryOS, "CODIGO").asInteger() : 0;
}

QString TListaOS::situacaoAtual()
{
    return qryOS.active() && !qryOS.isEmpty() ? campo(qryOS, "SITUACAO").asString() : QString();
}

void TListaOS::Atualizar()
{
    btnAtualizarHabilitado = false;
    // The destructor enables the button again even when AtualizaLista throws, for example on a bad
    // date.
    struct Volta {
        TListaOS &t;
        ~Volta() { t.btnAtualizarHabilitado = true; }
    } volta{*this};
    const int codigo = codigoAtual();
    AtualizaLista();
    if (codigo > 0)
        qryOS.locate(QStringLiteral("CODIGO"), codigo);
}

bool TListaOS::aprovado()
{
    if (m_dados.eSupervisor)
        return true;
    // Cleared first so that an approval given for an earlier command does not count. With no
    // aprovaSupervisor installed it stays false and the command is refused.
    m_dados.vAutorizar = false;
    if (aprovaSupervisor)
        aprovaSupervisor();
    return m_dados.vAutorizar;
}

// Open, finalised and empty states pass; whether a finalised order needs approval is left to the
// caller.
bool TListaOS::alteracaoRecusada(const QString &situacao)
{
    if (situacao == QLatin1String("C")) {
        ui::dialogs().information(QStringLiteral("Não é possível alterar OS Cancelada!"));
        return true;
    }
    // The sale or document that imported the order owns it now.
    if (situacao == QLatin1String("I")) {
        ui::dialogs().information(QStringLiteral("Não é possível alterar OS Importada!"));
        return true;
    }
    return false;
}

void TListaOS::Cancelar()
{
    if (!btnCancelarVisivel || codigoAtual() <= 0)
        return;
    // Kept from before the dialogs: the update below compares the stored state with this value.
    const int codigo = codigoAtual();
    const QString situacao = situacaoAtual();
    if (situacao == QLatin1String("C")) {
        ui::dialogs().information(QStringLiteral("OS já está CANCELADO!"));
        return;
    }
    // The sale or document that imported the order owns its stock now.
    if (situacao == QLatin1String("I")) {
        ui::dialogs().information(QStringLiteral("Não é possível cancelar OS Importada!"));
        return;
    }
    if (situacao == QLatin1String("F") && !aprovado()) {
        Atualizar();
        return;
    }
    if (!ui::dialogs().question(QStringLiteral("Tem certeza que CANCELAR OS?"), QStringLiteral("Confirmação")))
        return;
    // An empty state is bound as null, and "is not distinct from" matches null with null, which
    // "=" would not. State and stock change together in this unit of work.
    db::unitOfWork(m_dados.Conexao, [&] {
        // Only from the state this list showed: another terminal's cancel or import meanwhile
        // must not give the stock back a second time.
        const qint64 n = m_dados.Conexao.execSQL(QStringLiteral("update OS_MASTER set SITUACAO = 'C' where CODIGO = :C and "
                                                                "SITUACAO is not distinct from :S"),
                                                 {{"C", codigo}, {"S", situacao.isEmpty() ? QVariant() : QVariant(situacao)}});
        // No row matched, so the state has changed since the list was read; the throw comes before
        // either stock call.
        if (n != 1)
            throw base::Error(QStringLiteral("A OS foi alterada em outro terminal. Atualize a lista e tente de novo."));
        m_estoque.CancelaOS(codigo);
        // The variants' stock is moved only for an order that was finalised.
        if (situacao == QLatin1String("F"))
            m_estoque.EstoqueGradeOS(codigo, QStringLiteral("E"));
    });
    ui::dialogs().information(QStringLiteral("OS Cancelado Com Sucesso!"));
    Atualizar();
}

void TListaOS::comOrdemAtual(const std::function<void(int)> &imprime)
{
    const int codigo = codigoAtual();
    if (codigo <= 0)
        return;
    btnImprimirHabilitado = false;
    // The code is captured by value, so the filter does not depend on the row the cursor stands
    // on.
    qryOS.setFilter([codigo](db::Dataset &d) { return d.fieldByName(QStringLiteral("CODIGO")).asInteger() == codigo; });
    // Runs also when imprime throws. The filter is cleared before locate so that the search covers
    // the whole list again.
    struct Volta {
        TListaOS &t;
        int codigo;
        ~Volta()
        {
            t.qryOS.clearFilter();
            t.qryOS.locate(QStringLiteral("CODIGO"), codigo);
            t.btnImprimirHabilitado = true;
        }
    } volta{*this, codigo};
    qryOS.first();
    imprime(codigo);
}

} // namespace orders
