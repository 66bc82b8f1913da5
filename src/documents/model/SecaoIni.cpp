// Typed reading of INI exchange sections, and the writing of their text.
#include "documents/model/SecaoIni.h"

#include "documents/dfe/ValorCampo.h"
#include "platform/base/Encoding.h"
#include "platform/base/Error.h"

#include <QFile>
#include <QFileInfo>

#include <QRegularExpression>

using namespace dfe;

namespace docfiscal {

using namespace Qt::StringLiterals;

namespace {

QString decodificarEscapes(const QString &texto)
{
    static const QRegularExpression escape(u"\\\\x([0-9A-Fa-f]{2})"_s);
    QString saida;
    qsizetype de = 0;
    for (auto it = escape.globalMatch(texto); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        saida += QStringView(texto).mid(de, m.capturedStart() - de);
        const char byte = char(m.captured(1).toInt(nullptr, 16));
        saida += base::fromWindows1252(QByteArray(1, byte));
        de = m.capturedEnd();
    }
    return saida + texto.mid(de);
}

} // namespace

QString SecaoIni::texto(const QString &chave, const QString &padrao) const
{
    if (!tem(chave))
        return padrao;
    const QString valor = m_ini->readString(m_nome, chave, padrao);
    return m_escapes ? decodificarEscapes(valor) : valor;
}

QDateTime SecaoIni::dataHora(const QString &chave) const
{
    const QString t = texto(chave).trimmed();
    if (t.isEmpty() || t == u"0"_s)
        return {};
    const std::optional<QDateTime> lida = DataHoraIni(t);
    if (!lida)
        throw base::Error(u"\"%1\" não é uma data válida (chave %2 da seção [%3])."_s.arg(t, chave, m_nome));
    return EhDataNula(lida->date()) ? QDateTime() : *lida;
}

QDateTime SecaoIni::hora(const QString &chave) const
{
    const QString t = texto(chave).trimmed();
    if (t.isEmpty() || t == u"0"_s)
        return {};
    QTime lida = QTime::fromString(t, u"H:mm:ss"_s);
    if (!lida.isValid())
        lida = QTime::fromString(t, u"H:mm"_s);
    if (!lida.isValid())
        throw base::Error(u"\"%1\" não é um horário válido (chave %2 da seção [%3])."_s.arg(t, chave, m_nome));
    return QDateTime(DataNula(), lida);
}

base::Currency SecaoIni::moeda(const QString &chave, const QString &alternativa, const base::Currency &padrao) const
{
    QString canonico;
    if (!NumeroDeTexto(bruto(chave, alternativa), canonico))
        return padrao;
    return base::Currency::fromString(ArredondarDecimal(canonico, base::Currency::kDecimals));
}

double SecaoIni::real(const QString &chave, const QString &alternativa, double padrao) const
{
    QString canonico;
    return NumeroDeTexto(bruto(chave, alternativa), canonico) ? canonico.toDouble() : padrao;
}


namespace {

bool ehTextoIni(const QString &argumento)
{
    return argumento.contains(u'[') && argumento.contains(u']') && argumento.contains(u'=');
}

} // namespace

base::IniFile AbrirIni(const QString &argumento, bool escapes)
{
    return ehTextoIni(argumento) ? AbrirTextoIni(argumento, escapes) : AbrirArquivoIni(argumento, escapes);
}

base::IniFile AbrirTextoIni(const QString &texto, bool escapes)
{
    if (!ehTextoIni(texto))
        throw base::Error(u"String INI informada não é válida."_s);
    // A text read from a file by the caller may keep the file's byte-order mark before "[".
    const QString semMarca = texto.startsWith(QChar(0xFEFF)) ? texto.mid(1) : texto;
    return base::IniFile::fromText(escapes ? decodificarEscapes(semMarca) : semMarca);
}

base::IniFile AbrirArquivoIni(const QString &argumento, bool escapes)
{
    if (argumento.trimmed().isEmpty() || argumento.size() > 254 || argumento.contains(u'<') || argumento.contains(u'>'))
        throw base::Error(u"String INI informada não é válida."_s);
    if (!QFileInfo(argumento).isFile())
        throw base::Error(u"Arquivo: %1 não encontrado."_s.arg(argumento));
    if (!escapes)
        return base::IniFile(argumento);
    QFile arquivo(argumento);
    if (!arquivo.open(QIODevice::ReadOnly))
        throw base::Error(u"Não foi possível ler o arquivo %1: %2"_s.arg(argumento, arquivo.errorString()));
    QString texto = base::fromUnicodeOrWindows1252(arquivo.readAll());
    if (texto.startsWith(QChar(0xFEFF)))
        texto.remove(0, 1);
    return base::IniFile::fromText(decodificarEscapes(texto));
}

QString EscaparValorIni(const QString &valor)
{
    static const QRegularExpression especial(u"\\\\(?=x[0-9A-Fa-f]{2})"_s);
    QString saida;
    qsizetype de = 0;
    for (auto it = especial.globalMatch(valor); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        saida += QStringView(valor).mid(de, m.capturedStart() - de);
        saida += u"\\x"_s + u"%1"_s.arg(int(m.captured().at(0).unicode()), 2, 16, QChar(u'0')).toUpper();
        de = m.capturedEnd();
    }
    return saida + valor.mid(de);
}

QString EscaparValorIniInteiro(const QString &valor)
{
    // "FIM" as it stands is the end marker of the readers' lists.
    if (valor == u"FIM"_s)
        return u"\\x46IM"_s;
    const QString barras = EscaparValorIni(valor);
    const auto escape = [](QChar c) { return u"\\x"_s + u"%1"_s.arg(int(c.unicode()), 2, 16, QChar(u'0')).toUpper(); };
    // Blanks at the ends would be trimmed when read, and a pair of matching quotes taken off.
    qsizetype inicio = 0, fim = barras.size();
    while (inicio < fim && barras.at(inicio).isSpace())
        ++inicio;
    while (fim > inicio && barras.at(fim - 1).isSpace())
        --fim;
    QString saida;
    for (qsizetype i = 0; i < barras.size(); ++i) {
        const QChar c = barras.at(i);
        const bool ponta = i < inicio || i >= fim;
        const bool aspas = i == inicio && fim - inicio >= 2 && (c == u'"' || c == u'\'') && barras.at(fim - 1) == c;
        if (c.unicode() < 0x20 || c.unicode() == 0x7F || (ponta && (c.unicode() < 0x80 || c.unicode() > 0x9F) && c.unicode() < 0x100) || aspas)
            saida += escape(c);
        else
            saida += c;
    }
    return saida;
}

QString SecaoNumerada(const QString &nome, int n, int largura)
{
    return nome + u"%1"_s.arg(n, largura, 10, QChar(u'0'));
}

QString SecaoNumerada(const QString &nome, std::initializer_list<int> posicoes)
{
    QString secao = nome;
    for (const int n : posicoes)
        secao = SecaoNumerada(secao, n);
    return secao;
}

int MaximoItensIni(int largura)
{
    int maximo = 1;
    for (int i = 0; i < largura; ++i)
        maximo *= 10;
    return maximo - 1;
}

void ConferirItensIni(const QString &lista, qsizetype itens, int largura)
{
    if (itens > MaximoItensIni(largura))
        throw base::Error(u"A lista %1 tem %2 itens, e o texto INI numera no máximo %3: nada foi gerado."_s.arg(
            lista, QString::number(itens), QString::number(MaximoItensIni(largura))));
}

void RecusarItemIni(const QString &descricao, int largura, const QString &secao)
{
    throw base::Error(u"O texto INI traz mais itens em %1 do que os %2 que a sua numeração permite: "
                      u"a seção [%3] não foi lida."_s.arg(descricao, QString::number(MaximoItensIni(largura)), secao));
}

void EscritaIni::texto(const QString &chave, const QString &valor)
{
    m_texto += chave + u'=' + EscaparValorIniInteiro(valor) + u"\r\n"_s;
}

void EscritaIni::decimal(const QString &chave, const base::Currency &valor)
{
    texto(chave, valor.toString().replace(u'.', u','));
}

void EscritaIni::real(const QString &chave, double valor)
{
    QString t = QString::number(valor, 'g', 15);
    // A very small or very large number in plain digits: the readers take no exponent.
    if (t.contains(u'e')) {
        t = QString::number(valor, 'f', 15);
        if (t.contains(u'.')) {
            while (t.endsWith(u'0'))
                t.chop(1);
            if (t.endsWith(u'.'))
                t.chop(1);
        }
    }
    texto(chave, t.replace(u'.', u','));
}

void EscritaIni::data(const QString &chave, const QDate &valor)
{
    texto(chave, (EhDataNula(valor) ? DataNula() : valor).toString(u"dd/MM/yyyy"_s));
}

void EscritaIni::dataHora(const QString &chave, const QDateTime &valor)
{
    if (!valor.isValid() || EhDataNula(valor.date()))
        texto(chave, DataNula().toString(u"dd/MM/yyyy"_s));
    else
        texto(chave, valor.toString(u"dd/MM/yyyy HH:mm:ss"_s));
}

void EscritaIni::hora(const QString &chave, const QDateTime &valor)
{
    texto(chave, valor.isValid() ? valor.time().toString(u"HH:mm:ss"_s) : u"0"_s);
}

std::optional<QDateTime> DataHoraIni(const QString &texto)
{
    static const QRegularExpression forma(
        uR"(^\s*(?:(\d{1,2})[/.-](\d{1,2})[/.-](\d{4})|(\d{4})-(\d{2})-(\d{2}))(?:[ T](\d{1,2}):(\d{2})(?::(\d{2}))?(?:\.\d+)?)?\s*(?:Z|[+-]\d{2}:?\d{2})?\s*$)"_s);
    const QRegularExpressionMatch m = forma.match(texto);
    if (!m.hasMatch())
        return std::nullopt;
    const bool brasileira = !m.captured(1).isEmpty();
    const QDate data = brasileira ? QDate(m.captured(3).toInt(), m.captured(2).toInt(), m.captured(1).toInt())
                                  : QDate(m.captured(4).toInt(), m.captured(5).toInt(), m.captured(6).toInt());
    const QTime hora = m.captured(7).isEmpty() ? QTime(0, 0)
                                               : QTime(m.captured(7).toInt(), m.captured(8).toInt(), m.captured(9).toInt());
    if (!data.isValid() || !hora.isValid())
        return std::nullopt;
    return QDateTime(data, hora);
}

} // namespace docfiscal
