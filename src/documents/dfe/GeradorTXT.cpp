// The fixed-layout TXT rendition that TGerador can build beside the XML from record templates.
#include "documents/dfe/Gerador.h"

#include "documents/dfe/FuncoesFiscais.h"

#include <QHash>
#include <QRegularExpression>
#include <QSet>

namespace dfe {

using namespace Qt::StringLiterals;

namespace {

QStringList linhas(const QString &texto)
{
    static const QRegularExpression quebra(u"\r\n|\r|\n"_s);
    QStringList lista = texto.split(quebra);
    if (!lista.isEmpty() && lista.last().isEmpty())
        lista.removeLast();
    return lista;
}

} // namespace

void TGerador::gtNivel(const QString &ID)
{
    IDNivel = ID.toUpper();
    if (LayoutArquivoTXT.isEmpty() || ID.isEmpty())
        return;
    const QString marca = u'<' + IDNivel + u'>';
    QStringList lista = linhas(ArquivoFormatoTXT);
    const qsizetype inicio = lista.size();
    for (const QString &linha : std::as_const(LayoutArquivoTXT))
        if (linha.toUpper().contains(marca))
            lista.append(linha);
    if (lista.size() == inicio)
        return;
    m_inicioNivelTXT.insert(IDNivel, int(inicio));
    ArquivoFormatoTXT = lista.join(u"\r\n"_s) + u"\r\n"_s;
}

// Only the records taken in by the last opening of the current group are filled: a record of an
// earlier item left with an open field must not receive the value of a later one.
void TGerador::gtCampo(const QString &Tag, const QString &ConteudoProcessado)
{
    if (LayoutArquivoTXT.isEmpty() || IDNivel.isEmpty())
        return;
    const QString marca = u'<' + IDNivel + u'>';
    const QString campo = u'|' + TrimFiscal(Tag).toUpper() + u'¨';
    QStringList lista = linhas(ArquivoFormatoTXT);
    bool mudou = false;
    for (qsizetype i = m_inicioNivelTXT.value(IDNivel, 0); i < lista.size(); ++i) {
        QString &linha = lista[i];
        if (!linha.toUpper().contains(marca))
            continue;
        const qsizetype p = linha.indexOf(campo, 0, Qt::CaseInsensitive);
        if (p < 0)
            continue;
        linha.replace(p, campo.size(), u'|' + ConteudoProcessado);
        mudou = true;
    }
    if (mudou)
        ArquivoFormatoTXT = lista.join(u"\r\n"_s) + u"\r\n"_s;
}

void TGerador::gtAjustarRegistros(const QString &ID)
{
    if (LayoutArquivoTXT.isEmpty())
        return;
    // Records none of whose fields was filled are dropped.
    QStringList lista;
    for (const QString &linha : linhas(ArquivoFormatoTXT))
        if (!(LayoutArquivoTXT.contains(linha) && linha.contains(u'¨')))
            lista.append(linha);
    static const QRegularExpression marcador(u"\\|[^|¨]*¨"_s);
    // A record whose fields were all written empty says nothing either (a field the writer leaves
    // out still reaches it empty) when its group has other records: it stands for a part of the
    // group the document does not have (the RECOPI number of a product, the change of a payment).
    // The group's only record stays, and so do the records without fields.
    static const QRegularExpression soSeparadores(u"^[^|]+\\|+$"_s);
    QSet<QString> semCampos;
    QHash<QString, int> registrosDoGrupo;
    const auto referencia = [](const QString &linha) { return linha.left(linha.indexOf(u'>') + 1).toUpper(); };
    for (const QString &modelo : std::as_const(LayoutArquivoTXT)) {
        if (!modelo.contains(u'¨'))
            semCampos.insert(modelo);
        ++registrosDoGrupo[referencia(modelo)];
    }
    for (qsizetype i = lista.size() - 1; i >= 0; --i) {
        const QString &linha = lista.at(i);
        if (!semCampos.contains(linha) && linha.contains(u'>') && registrosDoGrupo.value(referencia(linha)) > 1 &&
            soSeparadores.match(QString(linha.mid(linha.indexOf(u'>') + 1)).remove(marcador).trimmed()).hasMatch())
            lista.removeAt(i);
    }
    for (QString &linha : lista) {
        const qsizetype pid = linha.indexOf(u"^ID^"_s);
        if (pid >= 1)
            linha.replace(pid, 4, ID);
        // The fields left unfilled stay as bare separators.
        linha.replace(marcador, u"|"_s);
        const qsizetype fim = linha.indexOf(u'>');
        if (fim < 0)
            continue;
        linha = TrimFiscal(QStringView(linha).mid(fim + 1));
        const QString registro = linha.left(linha.indexOf(u'|') < 0 ? linha.size() : linha.indexOf(u'|'));
        if (registro.size() > 2 && registro.compare(u"NOTA FISCAL"_s, Qt::CaseInsensitive) != 0 &&
            !registro.back().isDigit()) {
            const QString novo = registro.left(registro.size() - 1) + registro.back().toLower();
            const qsizetype p = linha.indexOf(registro, 0, Qt::CaseInsensitive);
            linha.replace(p, registro.size(), novo);
        }
    }
    ArquivoFormatoTXT = lista.join(u"\r\n"_s);
}

} // namespace dfe
