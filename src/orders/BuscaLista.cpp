// The lists' search and order.
#include "orders/BuscaLista.h"

#include "core/CamposDataset.h"
#include "core/Dados.h"

#include "platform/base/Clock.h"
#include "platform/base/Error.h"
#include "platform/base/Format.h"

namespace orders {

using base::Currency;

// Builds the SQL pieces a list screen needs from the user's input: period dates, a search
// condition and an order by clause. TBuscaLista keeps the chosen column and direction, which clica
// changes and busca and ordem read, so search and order follow the same column. The typed text
// travels as a bound parameter, while the column name comes from the list's own definitions. Two
// helpers stand apart: one reads the user's button rights, granting none when no permission row is
// found, and the other formats the address lines.
Direitos direitosDaTela(core::TDados &dados, const QString &tela)
{
    dados.Habilitacoes(dados.aMenu, tela);
    db::Query &r = dados.qryPermissoesBotao;
    Direitos d;
    if (!r.active() || r.isEmpty())
        return d;
    r.first();
    const auto sim = [&r](const char *flag) { return core::campo(r, flag).asString() == QLatin1String("S"); };
    d.incluir = sim("INCLUIR");
    d.editar = sim("EDITAR");
    d.excluir = sim("EXCLUIR");
    return d;
}

TBuscaLista::TBuscaLista(std::vector<Coluna> colunas, bool limpaBusca) : m_colunas(std::move(colunas)), m_limpaBusca(limpaBusca)
{
    for (const Coluna &c : m_colunas)
        titulos << c.titulo;
}

void TBuscaLista::periodoDoMes()
{
    const QDate hoje = base::Clock::today();
    maskInicio = base::formatDateTime(QStringLiteral("dd/mm/yyyy"), QDate(hoje.year(), hoje.month(), 1));
    maskFim = base::formatDateTime(QStringLiteral("dd/mm/yyyy"), hoje);
}

bool TBuscaLista::clica(int i)
{
    if (i < 0 || i >= int(m_colunas.size()))
        return false;
    if (m_limpaBusca)
        edtLoc.clear();
    // Must run before coluna is set, as it compares with the old column. Starting at column 0
    // ascending, a click on 2 gives 2 ascending, a second click on 2 gives descending, and a click
    // on 0 gives ascending again.
    crescente = i != coluna || !crescente;
    coluna = i;
    titulos.clear();
    for (const Coluna &c : m_colunas)
        titulos << c.titulo;
    // The label takes the plain title, so it is built before the mark is added to titulos.
    lblLocalizar = QStringLiteral("Localizar <<") + titulos[i] + QStringLiteral(">>");
    titulos[i] = QStringLiteral(">>") + titulos[i];
    return true;
}

static QDate data(const QString &texto)
{
    const QDate d = base::strToDateDef(texto, QDate());
    if (!d.isValid())
        throw base::Error(QStringLiteral("'") + texto + QStringLiteral("' não é uma data válida"));
    return d;
}

QStringList enderecoBobina(const QVariantMap &e)
{
    const auto em = [&e](const char *c) { return e.value(QString::fromLatin1(c)).toString(); };
    return {em("ENDERECO") + u',' + em("NUMERO"), em("BAIRRO").trimmed() + QStringLiteral(" - ") + em("CIDADE").trimmed() + u'-' + em("UF").trimmed(),
            QStringLiteral("Fone: ") + em("FONE").trimmed()};
}

QDate TBuscaLista::inicio() const { return data(maskInicio); }
QDate TBuscaLista::fim() const { return data(maskFim); }

db::Clause TBuscaLista::busca(bool porParte) const
{
    const QString texto = edtLoc.trimmed();
    const Coluna &c = atual();
    if (texto.isEmpty() || c.filtro == Filtro::Periodo)
        return {};
    const QString e = QStringLiteral(" and ") + c.coluna;
    switch (c.filtro) {
    case Filtro::Igual: {
        bool ok = false;
        const int n = texto.toInt(&ok);
        // Text that is no integer gets a false condition; an empty clause would list every row
        // instead.
        return ok ? db::Clause(e + QStringLiteral(" = :LOC"), {{"LOC", n}}) : db::Clause(" and 1 = 0");
    }
    case Filtro::MaiorIgual: {
        Currency valor;
        return Currency::tryParse(texto, valor) ? db::Clause(e + QStringLiteral(" >= :LOC"), {{"LOC", QVariant::fromValue(valor)}})
                                                : db::Clause(" and 1 = 0");
    }
    case Filtro::Comeca:
    case Filtro::ComecaOuParte: {
        // For "ana" the pattern is "ana%", or "%ana%" when the column allows it and porParte is
        // set.
        const bool parte = c.filtro == Filtro::ComecaOuParte && porParte;
        return db::Clause(e + QStringLiteral(" like :LOC"), {{"LOC", (parte ? QStringLiteral("%") : QString()) + texto + QStringLiteral("%")}});
    }
    case Filtro::Periodo:
        break;
    }
    return {};
}

QString TBuscaLista::ordem() const
{
    return QStringLiteral(" order by ") + atual().coluna + (crescente ? QStringLiteral(" asc") : QStringLiteral(" desc"));
}

} // namespace orders
