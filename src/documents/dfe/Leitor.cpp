// Field reader of the fiscal XML: group cuts by level, typed fields and attributes.
#include "documents/dfe/Leitor.h"

#include "documents/dfe/FuncoesFiscais.h"
#include "documents/dfe/ValorCampo.h"
#include "platform/base/Encoding.h"
#include "platform/base/Error.h"

#include <QDateTime>
#include <QFile>
#include <QRegularExpression>
#include <QTextStream>
#include <QVarLengthArray>

namespace dfe {

using namespace Qt::StringLiterals;

namespace {

// Cuts blanks and control characters (up to 0x20) from the end only; the start of the text stays
// as it is.
QString trimDireita(QStringView s)
{
    qsizetype fim = s.size();
    while (fim > 0 && s.at(fim - 1).unicode() <= 0x20)
        --fim;
    return s.left(fim).toString();
}

// Upper case character by character, so that positions stay those of the original text.
QString maiusculo(const QString &texto)
{
    QString out = texto;
    for (QChar &c : out) {
        const char16_t u = c.unicode();
        if (u >= u'a' && u <= u'z')
            c = QChar(char16_t(u - 32));
        else if (u >= 0x80)
            c = c.toUpper();
    }
    return out;
}

// Messages name the tag in upper case, as the case-blind search saw it.
QString nomeNaMensagem(const QString &tag)
{
    QString nome = TrimFiscal(tag);
    for (QChar &c : nome)
        c = c.toUpper();
    return nome;
}

base::Error erroConteudo(const QString &tag, const QString &texto)
{
    return base::Error(u"Tag <"_s + nomeNaMensagem(tag) + u"> com conteúdo inválido. "_s + texto);
}

base::Error erroData(const QString &tag, const QString &texto)
{
    return base::Error(u"Tag <%1>: \"%2\" não é uma data ou hora válida."_s.arg(nomeNaMensagem(tag), texto));
}

// The digits at [ini, ini+n) as a number; -1 when they are not all digits.
int numeroEm(const QString &s, qsizetype ini, qsizetype n)
{
    // A text too short for the field counts as not numeric, so callers may pass fixed offsets
    // without checking the length first.
    if (ini + n > s.size())
        return -1;
    int v = 0;
    for (qsizetype i = ini; i < ini + n; ++i) {
        const QChar c = s.at(i);
        if (c < u'0' || c > u'9')
            return -1;
        v = v * 10 + (c.unicode() - u'0');
    }
    return v;
}

// The offsets count from 0 and the characters between the parts are not looked at: "2024-05-31" is
// read with 0, 5, 8 and "31/05/2024" with 6, 3, 0.
QDate dataEm(const QString &tag, const QString &s, qsizetype iAno, qsizetype iMes, qsizetype iDia)
{
    const QDate d(numeroEm(s, iAno, 4), numeroEm(s, iMes, 2), numeroEm(s, iDia, 2));
    if (!d.isValid())
        throw erroData(tag, s);
    return d;
}

// Seconds that are not a number count as 0; hours and minutes must be there.
QTime horaEm(const QString &tag, const QString &s, qsizetype iHora, qsizetype iMin, qsizetype iSeg, bool segOpcional)
{
    // For "10:30" the seconds lie past the end and give -1, which becomes 0 only when segOpcional
    // is set; otherwise -1 makes the time invalid and the field is refused.
    const int seg = numeroEm(s, iSeg, 2);
    const QTime t(numeroEm(s, iHora, 2), numeroEm(s, iMin, 2), seg < 0 && segOpcional ? 0 : seg);
    if (!t.isValid())
        throw erroData(tag, s);
    return t;
}

// A slash anywhere selects day/month/year order, anything else year-month-day. What follows the
// seconds is not read: "2024-05-31T10:20:30-03:00" gives 10:20:30 without the offset. A date alone
// is refused, because hours and minutes are required.
QDateTime dataHoraDeTexto(const QString &tag, const QString &s)
{
    if (s.contains(u'/')) {
        const QDate d = dataEm(tag, s, 6, 3, 0);
        const bool separado = s.size() > 10 && (s.at(10) == u'T' || s.at(10) == u' ');
        // The time starts at 11 after a 'T' or a blank, or at 10 when it follows the year
        // directly, as in "31/05/202410:20".
        const qsizetype h = separado ? 11 : 10;
        return QDateTime(d, horaEm(tag, s, h, h + 3, h + 6, true));
    }
    return QDateTime(dataEm(tag, s, 0, 5, 8), horaEm(tag, s, 11, 14, 17, true));
}

QVariant inteiroDeTexto(TpcnTipoCampo tipo, const QString &tag, const QString &texto)
{
    // An absent field arrives here as empty text and reads as 0, in the variant type that matches
    // the field type.
    if (texto.isEmpty())
        return tipo == tcInt ? QVariant(0) : QVariant(qlonglong(0));
    // A sign is kept and decimals are refused: dropping them would change the number silently.
    static const QRegularExpression inteiro(u"^[+-]?[0-9]+$"_s);
    bool ok = inteiro.match(texto).hasMatch();
    const qlonglong v = ok ? texto.toLongLong(&ok) : 0;
    // toLongLong reports overflow of 64 bits through ok; tcInt is also held to 32 bits, so
    // 2147483648 is refused as tcInt but accepted as tcInt64.
    if (!ok || (tipo == tcInt && (v < INT32_MIN || v > INT32_MAX)))
        throw erroConteudo(tag, texto);
    return tipo == tcInt ? QVariant(int(v)) : QVariant(v);
}

// Unlike the integer reader, text that is no number gives 0 here instead of an error.
QVariant decimalDeTexto(const QString &texto, int casas, bool inteiroComCasas)
{
    if (inteiroComCasas) {
        if (!ValidarNumeros(texto))
            return 0.0;
        // The last `casas` digits are the fraction. Padding to casas + 1 digits leaves at least
        // one before the point: with 2 places "12345" becomes 123.45, and "5" becomes "005" and
        // then 0.05.
        const QString digitos = texto.rightJustified(casas + 1, u'0');
        return (digitos.left(digitos.size() - casas) + u'.' + digitos.right(casas)).toDouble();
    }
    QString canonico;
    return NumeroDeTexto(texto, canonico) ? canonico.toDouble() : 0.0;
}

// Every date and time type gives its null value for an empty text.
QVariant dataDeTexto(TpcnTipoCampo tipo, const QString &tag, const QString &texto)
{
    const bool vazio = texto.isEmpty();
    switch (tipo) {
    case tcDat: return vazio ? QVariant(QDate()) : QVariant(dataEm(tag, texto, 0, 5, 8));
    // The CFe types are compact, without separators: "20240531" here, and "20240531102030" for
    // date and time, where the seconds are required.
    case tcDatCFe: return vazio ? QVariant(QDate()) : QVariant(dataEm(tag, texto, 0, 4, 6));
    case tcDatVcto: return vazio ? QVariant(QDate()) : QVariant(dataEm(tag, texto, 6, 3, 0));
    // Compact as well, but with the day first: "31052024".
    case tcDatBol: return vazio ? QVariant(QDate()) : QVariant(dataEm(tag, texto, 4, 2, 0));
    case tcDatHor: return vazio ? QVariant(QDateTime()) : QVariant(dataHoraDeTexto(tag, texto));
    case tcDatHorCFe:
        return vazio ? QVariant(QDateTime())
                     : QVariant(QDateTime(dataEm(tag, texto, 0, 4, 6), horaEm(tag, texto, 8, 10, 12, false)));
    // An empty time gives midnight, which is a valid QTime, whereas empty dates give invalid
    // values.
    case tcHor: return vazio ? QTime(0, 0) : horaEm(tag, texto, 0, 3, 6, false);
    case tcHorCFe: return vazio ? QTime(0, 0) : horaEm(tag, texto, 0, 2, 4, false);
    default: throw erroConteudo(tag, texto); // types without a reading rule
    }
}

} // namespace

namespace {

// Where the element name that starts at `ini` ends: at a '>', '<', '/' or blank, or the text's end.
qsizetype fimDoNome(QStringView texto, qsizetype ini)
{
    qsizetype fim = ini;
    while (fim < texto.size()) {
        const char16_t c = texto.at(fim).unicode();
        if (c == u'>' || c == u'<' || c == u'/' || c <= 0x20)
            break;
        ++fim;
    }
    return fim;
}

// A search key such as "</det>" built on the stack: group cuts are the reader's most frequent
// operation, and most of their keys are short.
class Chave {
public:
    Chave(QStringView antes, QStringView nome, QChar depois)
    {
        m_texto.append(antes.utf16(), antes.size());
        m_texto.append(nome.utf16(), nome.size());
        m_texto.append(depois.unicode());
    }
    // The view points into this object, so it must not outlive it; a temporary Chave lasts just to
    // the end of the full expression that uses it.
    QStringView view() const { return QStringView(m_texto.constData(), m_texto.size()); }

private:
    QVarLengthArray<char16_t, 48> m_texto;
};

} // namespace

// Returns the position after the closing tags of the items before `item`. The place reached is
// kept per level, so reading items 1, 2, 3 in turn scans the text once instead of restarting for
// each item.
qsizetype TLeitor::pularItens(int nivel, const QString &fonte, QStringView T, int item)
{
    const Chave fecha(u"</", T, u'>');
    Salto &salto = FSaltos[nivel];
    qsizetype inicio = 0;
    int pulados = 0;
    // Equal buffer address and length stand for the same text, which avoids comparing whole
    // documents on each cut.
    const bool mesmaFonte = salto.fonte.constData() == fonte.constData() && salto.fonte.size() == fonte.size();
    // The kept place serves only when moving forward: with 2 items skipped, item 4 skips one more,
    // while item 1 starts again from the beginning.
    if (mesmaFonte && salto.tagFim == T && salto.pulados <= item - 1) {
        inicio = salto.posicao;
        pulados = salto.pulados;
    }
    for (; pulados < item - 1; ++pulados) {
        const qsizetype p = fonte.indexOf(fecha.view(), inicio);
        // When a closing tag is missing the position still moves on, so asking for an item past
        // the last one comes to an end.
        inicio = p < 0 ? inicio + T.size() + 2 : p + fecha.view().size();
    }
    if (!mesmaFonte || salto.tagFim != T)
        salto.tagFim = T.toString();
    salto.fonte = fonte;
    salto.pulados = pulados;
    salto.posicao = inicio;
    return inicio;
}

// A quick refusal before any search: the names opened in a level's text are collected once, and
// each later question about the same text is one lookup. Optional groups that a document lacks
// then cost almost nothing.
bool TLeitor::podeConter(int nivel, const QString &fonte, QStringView nome)
{
    NomesAbertos &indice = FNomesAbertos[nivel];
    if (indice.fonte.constData() != fonte.constData() || indice.fonte.size() != fonte.size()) {
        // The set holds views into indice.fonte, so text and names must be replaced together.
        indice.fonte = fonte;
        indice.nomes.clear();
        const QStringView texto(indice.fonte);
        for (qsizetype p = texto.indexOf(u'<'); p >= 0; p = texto.indexOf(u'<', p + 1)) {
            const QStringView nomeAberto = texto.mid(p + 1, fimDoNome(texto, p + 1) - p - 1);
            // Closing tags end up here, since the name stops at once at their '/'.
            if (nomeAberto.isEmpty())
                continue;
            indice.nomes.insert(nomeAberto);
            // "<a:b" is listed as "a:b" and also as "a", because rExtrai accepts a name followed
            // by a colon.
            const qsizetype doisPontos = nomeAberto.indexOf(u':');
            if (doisPontos > 0)
                indice.nomes.insert(nomeAberto.left(doisPontos));
        }
    }
    return indice.nomes.contains(nome);
}

// Cuts the given item of a group out of the text of the level above and leaves it, tags included,
// in Grupo and FNivel[nivel], where cuts at nivel + 1 and the field readers find it. So groups are
// cut from the outside in. A miss returns empty text and empties Grupo, but FNivel[nivel] keeps
// its earlier cut.
QString TLeitor::rExtrai(int nivel, const QString &TagInicio, const QString &TagFim, int item)
{
    if (nivel < 1 || nivel >= kNiveis)
        throw base::Error(u"Nível %1 inválido na leitura do XML."_s.arg(nivel));
    if (EmArvore()) {
        grupoArvore(nivel, TagInicio, item);
        Grupo = grupoArvoreComoTexto();
        return Grupo;
    }
    const QStringView S = TrimFiscalView(TagInicio);
    // Without TagFim the start text also names the closing tag, so a TagInicio with attributes
    // needs its plain name as TagFim.
    const QStringView T = TrimFiscalView(TagFim).isEmpty() ? S : TrimFiscalView(TagFim);
    // Level 0 is taken from Arquivo on each call, because ParaCadaItem and the loaders replace
    // that text between cuts.
    FNivel[0] = Arquivo;
    const QString fonte = FNivel[nivel - 1];
    Grupo.clear();
    // The element's name is what comes before its attributes ("det nItem=\"1\"").
    qsizetype fimNome = 0;
    while (fimNome < S.size() && S.at(fimNome).unicode() > 0x20 && S.at(fimNome) != u'>' && S.at(fimNome) != u'/')
        ++fimNome;
    if (!podeConter(nivel - 1, fonte, S.left(fimNome)))
        return {};
    const Chave fecha(u"</", T, u'>');
    const Chave fechaComPrefixo(u"</", T, u':');

    const qsizetype inicio = pularItens(nivel, fonte, T, item);
    if (inicio >= fonte.size())
        return {};

    // The start tag is looked for only up to the first closing tag that follows.
    qsizetype p = fonte.indexOf(fecha.view(), inicio);
    if (p < 0)
        p = fonte.indexOf(fechaComPrefixo.view(), inicio);
    // The window runs one character past the closing tag: for "det" closing 100 characters on, 107
    // are kept. With no closing tag only the first few characters are kept, so the opening must
    // stand right there.
    const qsizetype tamanho = p < 0 ? T.size() + 3 : p - inicio + T.size() + 4;
    const QStringView mantido = QStringView(fonte).mid(inicio, qMin(tamanho, fonte.size() - inicio));
    // The character after the name is part of the key, so that "det" does not match "<detPag>".
    // The plain form comes first, then attributes, then a colon.
    qsizetype a = mantido.indexOf(Chave(u"<", S, u'>').view());
    if (a < 0)
        a = mantido.indexOf(Chave(u"<", S, u' ').view());
    if (a < 0)
        a = mantido.indexOf(Chave(u"<", S, u':').view());
    if (a < 0)
        return {};
    const QStringView resto = mantido.mid(a);
    qsizetype f = resto.indexOf(fecha.view());
    if (f < 0)
        f = resto.indexOf(fechaComPrefixo.view());
    // Without a closing tag or its '>' in the window, the cut runs to the window's end.
    qsizetype fim = resto.size();
    if (f >= 0) {
        const qsizetype gt = resto.indexOf(u'>', f);
        if (gt >= 0)
            fim = gt + 1;
    }
    FNivel[nivel] = trimDireita(resto.left(fim));
    Grupo = FNivel[nivel];
    return Grupo;
}

// Tells whether the group exists and makes it current. On the tree it skips the conversion to text
// that rExtrai does, and therefore checks the level itself.
bool TLeitor::rGrupo(int nivel, const QString &Tag, int item)
{
    if (!EmArvore())
        return !rExtrai(nivel, Tag, QString(), item).isEmpty();
    if (nivel < 1 || nivel >= kNiveis)
        throw base::Error(u"Nível %1 inválido na leitura do XML."_s.arg(nivel));
    return grupoArvore(nivel, Tag, item);
}

// On text, only a plain "<nome>" in the same case counts; an element with attributes or written as
// "<nome/>" is not found.
bool TLeitor::rContem(const QString &nome)
{
    return EmArvore() ? contemArvore(nome) : Grupo.contains(u'<' + nome + u'>');
}

const QString &TLeitor::grupoMaiusculo()
{
    // Grupo is assigned in several places, so staleness is checked on each call instead of being
    // signalled by those who change it.
    if (FGrupoBase.constData() == Grupo.constData() && FGrupoBase.size() == Grupo.size())
        return FGrupoMaiusculo;
    FGrupoBase = Grupo;
    FGrupoMaiusculo = maiusculo(Grupo);
    FMarcas.clear();
    // The same occurrences a text search for "<NAME>" and "</NAME>" finds first: a '<', an
    // optional '/', a run of name characters and a '>' right after it.
    const QStringView texto(FGrupoMaiusculo);
    const qsizetype n = texto.size();
    for (qsizetype p = texto.indexOf(u'<'); p >= 0; p = texto.indexOf(u'<', p + 1)) {
        const bool fecha = p + 1 < n && texto.at(p + 1) == u'/';
        const qsizetype ini = p + (fecha ? 2 : 1);
        const qsizetype fim = fimDoNome(texto, ini);
        if (fim == ini || fim >= n || texto.at(fim) != u'>')
            continue;
        // The keys are views into FGrupoMaiusculo, which is why the marks are cleared whenever
        // that text is rebuilt.
        Marcas &m = FMarcas[texto.mid(ini, fim - ini)];
        qsizetype &pos = fecha ? m.fecha : m.abre;
        // Only the first opening and the first closing are kept: in "<A><B>1</B></A>", B opens at
        // 3 and closes at 7.
        if (pos < 0)
            pos = p;
    }
    return FGrupoMaiusculo;
}

// Expects the name already in upper case, and refreshes the marks first if Grupo has changed.
TLeitor::Marcas TLeitor::marcas(QStringView nomeMaiusculo)
{
    grupoMaiusculo();
    return FMarcas.value(nomeMaiusculo);
}

// Gives the trimmed text between the field's first opening and first closing tag. A stop tag
// limits the search: a field that opens only after it counts as absent, so a value of a later
// group is not taken for this one. A stop tag that is not in the group limits nothing.
QString TLeitor::textoDoCampo(QStringView tag, const QString &TAGparada)
{
    const Marcas doCampo = marcas(tag);
    const qsizetype inicio = doCampo.abre;
    const QString parada = maiusculo(TrimFiscal(TAGparada));
    qsizetype marca = parada.isEmpty() ? doCampo.fecha : marcas(parada).abre;
    if (!parada.isEmpty() && marca < 0)
        marca = inicio;
    if (marca < inicio || marca < 0) // missing, or the stop tag comes first
        return {};
    // Without a plain opening (an element with attributes) the value starts after the last '>'.
    const qsizetype ini = inicio >= 0 ? inicio + tag.size() + 2 : Grupo.lastIndexOf(u'>', marca) + 1;
    const qsizetype fim = doCampo.fecha;
    return fim > ini ? TrimFiscal(QStringView(Grupo).mid(ini, fim - ini)) : QString();
}

// Finds the field's text in the tree or in Grupo, then converts it by type. A missing field is no
// error: it reads as empty text, 0 or the type's empty date or time. Content that does not fit an
// integer or date type throws.
QVariant TLeitor::rCampo(TpcnTipoCampo Tipo, const QString &TAG, const QString &TAGparada)
{
    bool simples = false;
    QString texto;
    if (EmArvore()) {
        texto = textoArvore(TAG, TAGparada, simples);
    } else {
        // The name upper-cased without a heap copy: most reads are of short names.
        QVarLengthArray<char16_t, 64> nome;
        for (const QChar c : TrimFiscalView(TAG))
            nome.append(c.toUpper().unicode());
        texto = textoDoCampo(QStringView(nome.constData(), nome.size()), TAGparada);
    }
    switch (Tipo) {
    // Entities are turned back into characters unless the tree reports the text as simple; tcEsp
    // hands the text over unconverted.
    case tcStr: return simples ? texto : ReverterFiltroTextoXML(texto);
    case tcEsp: return texto;
    case tcInt:
    case tcInt64: return inteiroDeTexto(Tipo, TAG, texto);
    // The number of places matters only with FloatIsIntString: "1050" is then 10.50 as tcDe2 and
    // 1.050 as tcDe3. Otherwise the text carries its own decimal separator.
    case tcDe2: return decimalDeTexto(texto, 2, FloatIsIntString);
    case tcDe3: return decimalDeTexto(texto, 3, FloatIsIntString);
    case tcDe4: return decimalDeTexto(texto, 4, FloatIsIntString);
    case tcDe5: return decimalDeTexto(texto, 5, FloatIsIntString);
    case tcDe6: return decimalDeTexto(texto, 6, FloatIsIntString);
    case tcDe7: return decimalDeTexto(texto, 7, FloatIsIntString);
    case tcDe8: return decimalDeTexto(texto, 8, FloatIsIntString);
    case tcDe10: return decimalDeTexto(texto, 10, FloatIsIntString);
    default: return dataDeTexto(Tipo, TAG, texto);
    }
}

// A blank CNPJ counts as missing and leads to the CPF; the stop tag applies to both reads.
QString TLeitor::rCampoCNPJCPF(const QString &TAGparada)
{
    const QString cnpj = rCampo(tcStr, u"CNPJ"_s, TAGparada).toString();
    if (!TrimFiscal(cnpj).isEmpty())
        return cnpj;
    return rCampo(tcStr, u"CPF"_s, TAGparada).toString();
}

// Finds an attribute by text search in Grupo, where the tag only says from which point to look. A
// missing attribute and an empty one both give empty text.
QString TLeitor::rAtributo(const QString &Atributo, const QString &Tag)
{
    if (TrimFiscal(Atributo).isEmpty())
        return {};
    if (EmArvore())
        return atributoArvore(Atributo, Tag);
    const qsizetype posTag = Grupo.indexOf(TrimFiscal(Tag));
    QString nome = Atributo;
    qsizetype posAtr = -1;
    // Sets `nome` to the form that was searched, because its length later decides where the value
    // begins.
    auto procurar = [&](qsizetype de) {
        if (Atributo.endsWith(u'=')) {
            nome = Atributo;
            return Grupo.indexOf(nome, de);
        }
        nome = Atributo + u'=';
        qsizetype p = Grupo.indexOf(nome, de);
        if (p < 0) {
            nome = Atributo + u' ';
            p = Grupo.indexOf(nome, de);
        }
        return p;
    };
    posAtr = procurar(0);
    // An attribute found before the tag belongs to an earlier element, so the search is repeated
    // from the tag: for Id of b in "<a Id="1"><b Id="2">", the match at 3 gives way to the one at
    // 13.
    if (!TrimFiscal(Tag).isEmpty() && posTag > posAtr && posAtr >= 0)
        posAtr = procurar(posTag);
    if (posAtr < 0)
        return {};
    const QStringView depois = QStringView(Grupo).mid(posAtr + nome.size());
    const qsizetype dupla = depois.indexOf(u'"'), simples = depois.indexOf(u'\'');
    if (dupla < 0 && simples < 0)
        return {};
    // The nearer quote opens the value and only the same kind closes it, so the other kind may
    // appear inside.
    const qsizetype aspas = dupla < 0 ? simples : simples < 0 ? dupla : qMin(dupla, simples);
    const QChar delimitador = depois.at(aspas);
    QStringView valor = depois.mid(aspas + 1);
    while (!valor.isEmpty() && valor.front().unicode() <= 0x20)
        valor = valor.mid(1);
    const qsizetype fim = valor.indexOf(delimitador);
    if (fim <= 0)
        return {};
    return ReverterFiltroTextoXML(valor.left(fim).toString());
}

// Arquivo is replaced only once the file has been read and decoded. Line breaks of each kind
// become CR LF and the last line gets one too: "a", LF, "b" is kept as "a", CR LF, "b", CR LF.
bool TLeitor::CarregarArquivo(const QString &CaminhoArquivo)
{
    DescartarArvore();
    QFile arquivo(CaminhoArquivo);
    if (!arquivo.open(QIODevice::ReadOnly))
        throw base::Error(u"Não foi possível ler o arquivo \"%1\": %2"_s.arg(CaminhoArquivo, arquivo.errorString()));
    // A fiscal document is Unicode: one invalid byte means a damaged or foreign file, and reading
    // it in another code page would change every accented letter of a signed document.
    const std::optional<QString> unicode = base::fromUnicode(arquivo.readAll());
    if (!unicode)
        throw base::Error(u"O arquivo \"%1\" não está em UTF-8 válido e não pode ser lido."_s.arg(CaminhoArquivo));
    QString texto = *unicode;
    static const QRegularExpression quebra(u"\r\n|\r|\n"_s);
    QStringList linhas = texto.split(quebra);
    if (!linhas.isEmpty() && linhas.last().isEmpty())
        linhas.removeLast();
    Arquivo.clear();
    for (const QString &linha : std::as_const(linhas))
        Arquivo += linha + u"\r\n"_s;
    return true;
}

// Takes the stream's text as it comes, without the line break conversion of the file loader.
bool TLeitor::CarregarArquivo(QTextStream &stream)
{
    DescartarArvore();
    Arquivo = stream.readAll();
    return true;
}

// Positions count from 1 and 0 means not found: "a" in "banana" gives 6.
int TLeitor::PosLast(const QString &SubStr, const QString &S)
{
    if (SubStr.isEmpty())
        return 0;
    return int(S.lastIndexOf(SubStr)) + 1;
}

// Pushes the current group on a stack, so that stores may be nested and GroupRestore returns them
// last in, first out.
void TLeitor::GroupStore()
{
    FGroup.append(Grupo);
}

void TLeitor::GroupRestore(bool ARemoveLast)
{
    // With nothing stored, the whole document becomes the current group.
    if (FGroup.isEmpty()) {
        Grupo = Arquivo;
        return;
    }
    // Without ARemoveLast the entry stays on the stack and can be restored again.
    Grupo = FGroup.last();
    if (ARemoveLast)
        FGroup.removeLast();
}

// Calls `ler` once per item with the item's number. On text, Arquivo holds just that item during
// the call, so level 1 cuts inside `ler` cannot reach another item; afterwards Arquivo and Grupo
// both hold the whole document.
void TLeitor::ParaCadaItem(QChar aspas, bool semQuebras, const std::function<void(const QString &numero)> &ler)
{
    if (EmArvore()) {
        itensArvore(ler);
        return;
    }
    const QString documento = Arquivo;
    const QString abre = u"<det nItem="_s;
    const QString fecha = u"</det>"_s;
    const qsizetype inicio = documento.indexOf(abre);
    const qsizetype total = documento.indexOf(u"<total"_s);
    // Items are taken only from the stretch before "<total"; without it, or with it ahead of the
    // first item, nothing is read.
    if (inicio < 0 || total < 0 || total < inicio)
        return;
    QString trecho = documento.mid(inicio, total - inicio);
    if (semQuebras)
        trecho.remove(u"\r\n"_s);
    // Items are cut one after the other by position, so that a long document costs one pass.
    for (qsizetype p = trecho.indexOf(abre); p >= 0; p = trecho.indexOf(abre, p)) {
        const qsizetype f = trecho.indexOf(fecha, p);
        const qsizetype fim = f < 0 ? trecho.size() : f + fecha.size();
        const QString item = trecho.mid(p, fim - p);
        Arquivo = u"Item "_s + item;
        // One more than the key's length passes the opening quote: in "<det nItem="12">" the
        // number starts at 12 and ends at the next `aspas`, at 14.
        const qsizetype a = abre.size() + 1;
        ler(item.mid(a, item.indexOf(aspas, a) - a));
        p = fim;
    }
    Arquivo = documento;
    Grupo = documento;
}

} // namespace dfe
