// The slips' lines, each as the printer's tag markup lays it out.
#include "sale/Comandas.h"

#include "platform/base/FormatDecimal.h"


namespace sale {

namespace {

// Lays out the restaurant and delivery slips as lists of text lines carrying the printer's tags.
// Each linhas function takes a filled Comanda, opens with the company name and a heading, adds the
// item rows and ends with a cut tag; linhasPedido may return an empty list instead. The pad
// functions give the columns their fixed widths, and the small formatters turn money and dates
// into text. Nothing is kept here between calls.
QString dinheiro(const QString &mascara, const base::Currency &v)
{
    return base::formatFloat(mascara, v);
}

// In this mask mm is the month and nn the minutes, so 5 March 2024 at 14:07:09 gives 05/03/2024
// 14:07:09.
QString dataHora(const QDateTime &d)
{
    return base::formatDateTime(QStringLiteral("dd/mm/yyyy hh:nn:ss"), d);
}

QString data(const QDate &d)
{
    return base::formatDateTime(QStringLiteral("dd/mm/yyyy"), d);
}

// Only the time of day reaches the formatter. The slips that print it take their date from emissao
// and this time from agora, so the two can belong to different moments.
QString hora(const QDateTime &d)
{
    return base::formatDateTime(QStringLiteral("hh:nn:ss"), d.time());
}

QString tituloPedido(const Comanda &c)
{
    // The n tags stay outside the padding so that they do not count towards the width. With 42
    // columns, order 12 becomes "Pedido No. 0012", 15 characters, set between 13 and 14 asterisks.
    return QStringLiteral("<n>") + padCenter(QStringLiteral("Pedido No. ") + base::formatFloat(QStringLiteral("0000"), double(c.codigo)),
                                             c.colunas, QLatin1Char('*')) +
           QStringLiteral("</n>");
}

} // namespace

QString padRight(const QString &texto, int n)
{
    // The cut comes first because leftJustified returns a longer text unchanged, which would push
    // the following columns to the right. With n = 6, "12" gets four spaces and "12345678" becomes
    // "123456".
    return texto.left(n).leftJustified(n, QLatin1Char(' '));
}

QString padLeft(const QString &texto, int n)
{
    return texto.left(n).rightJustified(n, QLatin1Char(' '));
}

QString padCenter(const QString &texto, int n, QChar fill)
{
    const QString t = texto.left(n);
    // Integer division sends an odd spare character behind the text: 5 characters in n = 10 get 2
    // in front and 3 after. Cutting to n first keeps this count from going negative.
    const int frente = (n - int(t.size())) / 2;
    return (QString(frente, fill) + t).leftJustified(n, fill);
}

QStringList linhasItemCozinha(const Comanda &c, const ItemComanda &item)
{
    QStringList l;
    // The columns are fixed at 36 + 6 = 42 characters, the default of colunas, and do not follow
    // another setting of it.
    l << QStringLiteral("<n>") + c.fantasia + QStringLiteral("</n>") << QStringLiteral("</linha_simples>")
      << QStringLiteral("</ae>Mesa...: ") + c.mesa << QStringLiteral("Data/Hora...:") + dataHora(c.agora)
      << QStringLiteral("</linha_simples>") << padRight(QStringLiteral("PRODUTO"), 36) + padRight(QStringLiteral("QTD"), 6)
      << QStringLiteral("</linha_simples>") << padRight(item.descricao, 36) + padRight(base::formatShortest(item.qtd), 6);
    if (!item.observacao.trimmed().isEmpty())
        l << item.observacao;
    l << QStringLiteral("</linha_dupla>") << QStringLiteral("</corte>");
    return l;
}

QStringList linhasConferenciaMesa(const Comanda &c)
{
    QStringList l;
    l << QStringLiteral("</ce><n>") + c.fantasia + QStringLiteral("</n>") << c.endereco + QStringLiteral(",") + c.numero
      << c.bairro.trimmed() + QStringLiteral(" - ") + c.cidade.trimmed() + QStringLiteral("-") + c.uf.trimmed()
      << QStringLiteral("Fone: ") + c.fone.trimmed() << QStringLiteral("</linha_simples>")
      << QStringLiteral("<n>") + padCenter(QStringLiteral(" CONFERÊNCIA MESA Nº. ") + c.mesa, c.colunas, QLatin1Char('*')) +
             QStringLiteral("</n> ")
      << QStringLiteral("</linha_simples>") << QStringLiteral("Emitido em:") + data(c.emissao)
      << QStringLiteral("Hora......:") + hora(c.agora) << QStringLiteral("</linha_simples>")
      << QStringLiteral("<c>") + padRight(QStringLiteral("COD"), 5) + padRight(QStringLiteral("PRODUTO"), 26) +
             padRight(QStringLiteral("QTD"), 6) + padLeft(QStringLiteral("VALOR"), 8) + padLeft(QStringLiteral("TOTAL"), 10) +
             QStringLiteral("</c>")
      << QStringLiteral("</linha_simples>");
    // The widths repeat those of the heading, 5 + 26 + 6 + 8 + 10 = 55, so a change to one has to
    // be made in both.
    for (const ItemComanda &i : c.itens)
        l << QStringLiteral("<c>") + padRight(QString::number(i.produto), 5) + padRight(i.descricao, 26) + padRight(base::formatShortest(i.qtd), 6) +
                 padLeft(dinheiro(QStringLiteral("0.00"), i.preco), 8) + padLeft(dinheiro(QStringLiteral("0.00"), i.valor), 10) +
                 QStringLiteral("</c>");
    l << QStringLiteral("</linha_simples>");
    // A terminal that is not a cashier gets the total without the subtotal and discount lines.
    if (c.caixa)
        l << QStringLiteral("</ae>SubtTotal..: ") + dinheiro(QStringLiteral("###,##00.00"), c.subtotal)
          << QStringLiteral("Desconto...: ") + dinheiro(QStringLiteral("##00.00"), c.desconto);
    l << QStringLiteral("Total......: ") + dinheiro(QStringLiteral("###,##00.00"), c.total);
    if (!c.observacoes.trimmed().isEmpty())
        l << QStringLiteral("</linha_simples>") << c.observacoes;
    l << QStringLiteral("</linha_simples>") << QStringLiteral("</ce>Impressão para conferência da Mesa.")
      << QStringLiteral("</linha_simples>") << QStringLiteral("</ce><n>A VENDA AINDA ESTA ABERTA</n></ce>")
      << QStringLiteral("</ce>**Digira-se ao Caixa**</ce>") << QStringLiteral("</linha_dupla>") << QStringLiteral("</corte>");
    return l;
}

QStringList linhasPedido(const Comanda &c, bool bar)
{
    QStringList itens;
    for (const ItemComanda &i : c.itens) {
        // Both sides are booleans, so one test serves the two slips: with bar true a 'B' item
        // gives true != true and stays, while an empty or other kind is skipped and belongs to the
        // call with bar false.
        if ((i.tipoAlimento == QLatin1String("B")) != bar)
            continue;
        itens << padRight(i.descricao, 36) + padRight(base::formatShortest(i.qtd), 6);
        if (!i.observacao.trimmed().isEmpty())
            itens << i.observacao;
        itens << QStringLiteral("</linha_simples>");
    }
    // The items are gathered before the heading so that a sale with nothing for this destination
    // yields no lines at all, not a heading alone.
    if (itens.isEmpty())
        return {};
    QStringList l;
    l << QStringLiteral("<n>") + c.fantasia + QStringLiteral("</n>") << QStringLiteral("</linha_simples>") << tituloPedido(c)
      << QStringLiteral("</linha_simples>") << QStringLiteral("</ae>Mesa...: ") + c.mesa
      << QStringLiteral("Data/Hora...:") + dataHora(c.agora) << QStringLiteral("</linha_simples>")
      << padRight(QStringLiteral("PRODUTO"), 36) + padRight(QStringLiteral("QTD"), 6) << QStringLiteral("</linha_simples>");
    l << itens << QStringLiteral("</corte>");
    return l;
}

QStringList linhasDelivery(const Comanda &c)
{
    QStringList l;
    l << QStringLiteral("<n>") + c.fantasia + QStringLiteral("</n>") << QStringLiteral("</linha_simples>") << tituloPedido(c)
      << QStringLiteral("</linha_simples>") << QStringLiteral("Data:") + data(c.emissao)
      << QStringLiteral("Hora......:") + hora(c.agora) << QStringLiteral("</linha_simples>")
      << QStringLiteral("Cliente..:") + c.cliente
      << QStringLiteral("Endereco.: ") + c.clienteEndereco + QStringLiteral(",") + c.clienteNumero
      << QStringLiteral("Comp.....:") + c.clienteComplemento << QStringLiteral("Bairro...: ") + c.clienteBairro
      << QStringLiteral("Fone.....: ") + c.clienteCelular << QStringLiteral("</linha_simples>")
      << QStringLiteral("<c>") + padRight(QStringLiteral("COD"), 5) + padRight(QStringLiteral("PRODUTO"), 26) +
             padRight(QStringLiteral("QTD"), 6) + padRight(QStringLiteral("VALOR"), 8) + padLeft(QStringLiteral("TOTAL"), 10) +
             QStringLiteral("</c>")
      << QStringLiteral("</linha_simples>");
    for (const ItemComanda &i : c.itens) {
        l << QStringLiteral("<c>") + padRight(QString::number(i.produto), 5) + padRight(i.descricao, 24) + padLeft(base::formatShortest(i.qtd), 6) +
                 padLeft(dinheiro(QStringLiteral("0.00"), i.preco), 8) + padLeft(dinheiro(QStringLiteral("0.00"), i.valor), 10) +
                 QStringLiteral("</c>");
        // The note belongs to the item above it, so it goes in before the rule that separates the
        // items. A note of blanks adds no line.
        if (!i.observacao.trimmed().isEmpty())
            l << QStringLiteral("<c>") + i.observacao + QStringLiteral("</c>");
        l << QStringLiteral("</linha_simples>");
    }
    if (!c.observacoes.trimmed().isEmpty())
        l << QStringLiteral("Observações:") + c.observacoes;
    l << QStringLiteral("</linha_dupla>") << QStringLiteral("</corte>");
    return l;
}

} // namespace sale
