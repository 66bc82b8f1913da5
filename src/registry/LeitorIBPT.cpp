// The IBPT table file: header, items and the file's facts, with the unreadable lines reported.
#include "registry/LeitorIBPT.h"

#include "platform/base/Encoding.h"

#include <QFile>
#include <QStringList>

namespace registry {

namespace {

// Turns the bytes of a semicolon-separated table into itens plus the validity, key, version and
// source that hold for the whole file. Control runs from abre to le, which clears the previous
// result, checks the header and hands each non-blank line to leLinha. There campos splits the line
// and aliquota converts the rates; a line is appended only after all its checks pass, and a
// rejected one goes to onErro without stopping the read. The order of kColunas is also the field
// index leLinha uses, so the two must change together.
const QStringList kColunas = {QStringLiteral("codigo"),          QStringLiteral("ex"),
                              QStringLiteral("tipo"),            QStringLiteral("descricao"),
                              QStringLiteral("nacionalfederal"), QStringLiteral("importadosfederal"),
                              QStringLiteral("estadual"),        QStringLiteral("municipal"),
                              QStringLiteral("vigenciainicio"),  QStringLiteral("vigenciafim"),
                              QStringLiteral("chave"),           QStringLiteral("versao"),
                              QStringLiteral("fonte")};

// The fields of one line; a field in double quotes may hold the separator and doubled quotes.
QStringList campos(const QString &linha)
{
    // Example: "a;b""c";d in the file gives two fields, a;b"c and d.
    QStringList saida;
    QString atual;
    bool aspas = false;
    for (qsizetype i = 0; i < linha.size(); ++i) {
        const QChar ch = linha.at(i);
        if (aspas) {
            // The doubled quote is tested before the single one; otherwise its first half would
            // close the field.
            if (ch == u'"' && i + 1 < linha.size() && linha.at(i + 1) == u'"') {
                atual += ch;
                ++i;
            } else if (ch == u'"') {
                aspas = false;
            } else {
                atual += ch;
            }
        } else if (ch == u'"' && atual.isEmpty()) {
            // A quote opens a quoted field only as the first character; later in an unquoted field
            // it is ordinary text.
            aspas = true;
        } else if (ch == u';') {
            saida << atual;
            atual.clear();
        } else {
            atual += ch;
        }
    }
    // The last field has no separator after it, so it is added here; a line ending in ';'
    // therefore yields a final empty field.
    saida << atual;
    return saida;
}

// A rate of the file ("13.45"; a comma is taken as the decimal point too).
bool aliquota(const QString &texto, base::Currency &valor)
{
    QString t = texto.trimmed();
    t.replace(u',', u'.');
    // With commas turned into points, "1.234,56" becomes "1.234.56" and is refused: thousands
    // separators are not accepted.
    if (t.isEmpty() || t.count(u'.') > 1)
        return false;
    // Signs, spaces inside the number and percent marks are refused here, before the conversion.
    for (QChar ch : t)
        if (!ch.isDigit() && ch != u'.')
            return false;
    return base::Currency::tryParse(t, valor);
}

} // namespace

bool LeitorIBPT::abre(const QString &arquivo)
{
    QFile f(arquivo);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    return le(f.readAll());
}

bool LeitorIBPT::le(const QByteArray &conteudo)
{
    itens.clear();
    versao.clear();
    chave.clear();
    fonte.clear();
    vigenciaInicio = vigenciaFim = QDate();
    const QStringList linhas = base::fromUnicodeOrWindows1252(conteudo).split(u'\n');
    qsizetype i = 0;
    while (i < linhas.size() && linhas.at(i).trimmed().isEmpty())
        ++i;
    if (i == linhas.size())
        return false;
    const QStringList cabecalho = campos(linhas.at(i).trimmed().toLower());
    // Names and order must match after lowercasing; further columns to the right of the thirteenth
    // are tolerated.
    if (cabecalho.mid(0, kColunas.size()) != kColunas)
        return false;
    for (++i; i < linhas.size(); ++i) {
        QString linha = linhas.at(i);
        if (linha.endsWith(u'\r'))
            linha.chop(1);
        if (!linha.trimmed().isEmpty())
            leLinha(linha);
    }
    // True means the layout was recognised; itens can still be empty when every line was rejected.
    return true;
}

bool LeitorIBPT::leLinha(const QString &linha)
{
    const auto erro = [&](const QString &texto) {
        if (onErro)
            onErro(linha, texto);
        return false;
    };
    const QStringList c = campos(linha);
    if (c.size() < kColunas.size())
        return erro(QStringLiteral("Quantidade de campos inválida: %1 (esperados %2)").arg(c.size()).arg(kColunas.size()));
    ItemIBPT item;
    item.codigo = c.at(0).trimmed();
    if (item.codigo.isEmpty())
        return erro(QStringLiteral("Código não informado"));
    item.ex = c.at(1).trimmed();
    item.tipo = c.at(2).trimmed();
    item.descricao = c.at(3).trimmed();
    // Same order as columns 4 to 7, so k = 0 fills nacionalFederal from column 4 and k = 3 fills
    // municipal from column 7.
    base::Currency *taxas[] = {&item.nacionalFederal, &item.importadosFederal, &item.estadual, &item.municipal};
    for (int k = 0; k < 4; ++k)
        if (!aliquota(c.at(4 + k), *taxas[k]))
            return erro(QStringLiteral("Alíquota inválida em %1: \"%2\"").arg(kColunas.at(4 + k), c.at(4 + k)));
    const QDate inicio = QDate::fromString(c.at(8).trimmed(), QStringLiteral("dd/MM/yyyy"));
    const QDate fim = QDate::fromString(c.at(9).trimmed(), QStringLiteral("dd/MM/yyyy"));
    if (!inicio.isValid() || !fim.isValid())
        return erro(QStringLiteral("Vigência inválida: \"%1\" a \"%2\"").arg(c.at(8), c.at(9)));
    // The file's facts come from the first accepted line; rejected lines before it leave them
    // unset, and later lines are not compared with it.
    if (itens.isEmpty()) {
        vigenciaInicio = inicio;
        vigenciaFim = fim;
        chave = c.at(10).trimmed();
        versao = c.at(11).trimmed();
        fonte = c.at(12).trimmed();
    }
    itens << item;
    return true;
}

} // namespace registry
