// Text filter, character-reference decoding and access-key checks of the fiscal XML layer.
#include "documents/dfe/FuncoesFiscais.h"

#include "platform/base/Encoding.h"
#include "platform/fiscalutil/Documento.h"

#include <algorithm>
#include <iterator>

namespace dfe {

using namespace Qt::StringLiterals;

namespace {

// Letters 0xC0..0xFF without their accents (and a few look-alikes: x for the multiplication
// sign, 0 for the slashed O, b for thorn, / for the division sign).
constexpr char16_t kSemAcento[] = u"AAAAAAACEEEEIIIIDNOOOOOx0UUUUYbBaaaaaaaceeeeiiiionooooo/0uuuuyby";

// An empty text counts as ASCII. FiltrarTextoXML asks this to skip the code page round trip when
// it could change nothing.
bool ehAscii(QStringView texto)
{
    for (QChar c : texto)
        if (c.unicode() >= 0x80)
            return false;
    return true;
}

// Replaces one UTF-16 unit at a time, so the result is as long as the input and all ASCII. "ç" is
// U+00E7, place 39 of the table, and gives "c". A character outside the basic plane is two units
// and leaves two replacements.
QString retirarAcentos(const QString &texto)
{
    QString out;
    out.reserve(texto.size());
    for (QChar c : texto) {
        const char16_t u = c.unicode();
        if (u >= 0xC0 && u <= 0xFF)
            out += QChar(kSemAcento[u - 0xC0]);
        else if (u == 0x08 || u == 0x0A || u == 0x0D || (u >= 0x20 && u <= 0x7E))
            out += c;
        else if (base::fitsWindows1252(QString(c)))
            out += u' ';
        else
            out += u'?'; // what the code page makes of a character it lacks
    }
    return out;
}

// Every "&" is escaped, even one that already opens a reference: "&amp;" becomes "&amp;amp;". The
// single pass keeps the ampersands it writes itself from being escaped again.
QString escaparXML(const QString &texto)
{
    QString out;
    out.reserve(texto.size() + 16);
    for (QChar c : texto) {
        switch (c.unicode()) {
        case u'&': out += u"&amp;"; break;
        case u'<': out += u"&lt;"; break;
        case u'>': out += u"&gt;"; break;
        case u'"': out += u"&quot;"; break;
        case u'\'': out += u"&#39;"; break;
        default: out += c;
        }
    }
    return out;
}

// The character of one entity or character reference (the text between '&' and ';'), or -1.
char32_t decodificarReferencia(QStringView nome)
{
    if (nome == u"amp") return u'&';
    if (nome == u"lt") return u'<';
    if (nome == u"gt") return u'>';
    if (nome == u"quot") return u'"';
    if (nome == u"apos") return u'\'';
    if (nome.size() < 2 || nome.front() != u'#')
        return char32_t(-1);
    // "#x41" is read from its third character in base 16 and "#65" from its second in base 10;
    // both give "A".
    const bool hexa = nome.at(1) == u'x' || nome.at(1) == u'X';
    const QStringView digitos = nome.mid(hexa ? 2 : 1);
    // Eight digits fit an unsigned 32-bit number in either base, so the conversion below can't
    // overflow.
    if (digitos.isEmpty() || digitos.size() > 8)
        return char32_t(-1);
    bool ok = false;
    const uint codigo = digitos.toUInt(&ok, hexa ? 16 : 10);
    for (QChar d : digitos) // toUInt would accept a sign or blanks
        if (!(d.isDigit() || (hexa && QStringView(u"abcdefABCDEF").contains(d))))
            return char32_t(-1);
    // Zero, surrogate halves and anything past the end of Unicode are no characters; the caller
    // then leaves the reference as written.
    if (!ok || codigo == 0 || codigo > 0x10FFFF || (codigo >= 0xD800 && codigo <= 0xDFFF))
        return char32_t(-1);
    return char32_t(codigo);
}

} // namespace

// Cuts everything up to U+0020 at both ends, control characters included, but not a no-break
// space. The result points into the caller's text, which must outlive it; a text of blanks alone
// gives an empty view.
QStringView TrimFiscalView(QStringView texto)
{
    qsizetype ini = 0, fim = texto.size();
    while (ini < fim && texto.at(ini).unicode() <= 0x20)
        ++ini;
    while (fim > ini && texto.at(fim - 1).unicode() <= 0x20)
        --fim;
    return texto.mid(ini, fim - ini);
}

QString TrimFiscal(QStringView texto)
{
    return TrimFiscalView(texto).toString();
}

// ASCII digits only: digits of other scripts are dropped, which QChar::isDigit would let through.
QString SomenteNumeros(QStringView texto)
{
    QString out;
    for (QChar c : texto)
        if (c >= u'0' && c <= u'9')
            out += c;
    return out;
}

// A capital counts only once a digit has been kept, so the prefix of "NFe35" goes and "35" stays.
// Lower-case letters are dropped everywhere, unlike in ChaveAcessoSemFormatacao.
QString CaracteresDaChave(QStringView texto)
{
    QString out;
    for (QChar c : texto) {
        const bool digito = c >= u'0' && c <= u'9';
        const bool letra = c >= u'A' && c <= u'Z';
        if (digito || (letra && !out.isEmpty()))
            out += c;
    }
    return out;
}

// Plain printable ASCII without characters to escape, double spaces or surrounding blanks: the
// filter would give it back unchanged.
static bool jaFiltrado(const QString &texto)
{
    if (texto.isEmpty() || texto.front() == u' ' || texto.back() == u' ')
        return false;
    QChar anterior;
    for (QChar c : texto) {
        const char16_t u = c.unicode();
        if (u < 0x20 || u > 0x7E || u == u'&' || u == u'<' || u == u'>' || u == u'"' || u == u'\'' ||
            (u == u' ' && anterior == u' '))
            return false;
        anterior = c;
    }
    return true;
}

// The order matters: the text is escaped before the line breaks are replaced, so QuebraLinha goes
// in exactly as given, markup included. The trim comes last and removes blanks the earlier steps
// left at the ends.
QString FiltrarTextoXML(bool RetirarEspacos, const QString &texto, bool RetirarAcentos,
                        bool SubstituirQuebrasLinha, const QString &QuebraLinha)
{
    if (jaFiltrado(texto))
        return texto;
    QString s = RetirarAcentos ? retirarAcentos(texto) : texto;
    // Characters the code page lacks turn into "?" here. After retirarAcentos the text is already
    // ASCII and skips this.
    if (!ehAscii(s))
        s = base::fromWindows1252(base::toWindows1252(s, '?'));
    s = escaparXML(s);
    if (RetirarEspacos)
        while (s.contains(u"  "))
            s.replace(u"  "_s, u" "_s);
    if (SubstituirQuebrasLinha && !TrimFiscal(s).isEmpty()) {
        // The pair goes first: if lone carriage returns were replaced before it, "\r\n" would
        // become two line breaks.
        s.replace(u"\r\n"_s, u"\n"_s);
        s.replace(u'\r', u'\n');
        if (QuebraLinha != u"\n")
            s.replace(u"\n"_s, QuebraLinha);
    }
    return TrimFiscal(s);
}

// With a CDATA section, only the first pair of markers is removed and the rest comes back
// undecoded and untrimmed, since references mean nothing inside CDATA. Otherwise references are
// decoded and the ends trimmed.
QString ReverterFiltroTextoXML(const QString &texto)
{
    const qsizetype cdata = texto.indexOf(u"<![CDATA[");
    if (cdata >= 0) {
        QString s = texto;
        s.remove(cdata, 9);
        const qsizetype fim = s.indexOf(u"]]>");
        if (fim >= 0)
            s.remove(fim, 3);
        return s;
    }
    QString out;
    out.reserve(texto.size());
    qsizetype i = 0;
    while (i < texto.size()) {
        const QChar c = texto.at(i);
        if (c == u'&') {
            const qsizetype fim = texto.indexOf(u';', i + 1);
            // Leaves at most ten characters between "&" and ";", the length of "#x" with eight
            // digits. A stray "&" far from any ";" is thus kept as plain text.
            if (fim > i && fim - i <= 11) {
                const char32_t cp = decodificarReferencia(QStringView(texto).mid(i + 1, fim - i - 1));
                if (cp != char32_t(-1)) {
                    out += QString::fromUcs4(&cp, 1);
                    // Goes on after the ";", so decoded text is not decoded again: "&amp;lt;"
                    // gives "&lt;", not "<".
                    i = fim + 1;
                    continue;
                }
            }
        }
        out += c;
        ++i;
    }
    return TrimFiscal(out);
}

// Pads with zeros on the left and keeps the last `largura` characters: 7 in three places is "007",
// but 12345 is "345". A negative width returns the number whole.
QString IntToStrZero(qint64 valor, int largura)
{
    QString s = QString::number(valor);
    if (s.size() < largura)
        s = QString(largura - s.size(), u'0') + s;
    return largura >= 0 ? s.right(largura) : s;
}

// "1234" is filled to "000001234" and gives "000.001.234". Past nine characters, the extra ones
// stay in the last group.
QString FormatarNumeroComPontos(const QString &numero)
{
    const QString n = numero.trimmed().rightJustified(9, u'0');
    return n.left(3) + u'.' + n.mid(3, 3) + u'.' + n.mid(6);
}

// "NFe35..." gives the text from "35" on. Lower-case letters after the first digit are kept, so
// that MotivoChaveAcessoInvalida can name them. The length is not checked.
QString ChaveAcessoSemFormatacao(const QString &chave)
{
    // A key already without formatting (a digit first, then digits and capitals) is itself: the
    // key checks cut it several times, for every key a document lists.
    const auto semFormatacao = [&chave] {
        if (chave.isEmpty() || chave.front() < u'0' || chave.front() > u'9')
            return false;
        for (QChar c : chave)
            if (!((c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z')))
                return false;
        return true;
    };
    if (semFormatacao())
        return chave;
    QString d;
    d.reserve(44);
    for (QChar c : chave) {
        const bool digito = c >= u'0' && c <= u'9';
        const bool letra = (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z');
        // A key starts with the state's two digits: letters before it are the Id's prefix.
        if (digito || (letra && !d.isEmpty()))
            d += c;
    }
    return d;
}

// Modulo 11 over the first 43 characters, with weights 2 to 9 repeating from the right. Under 43
// characters `digito` is left untouched; over 43 it is set, yet the result is false.
bool GerarDigitoChaveNFe(int &digito, const QString &chave)
{
    static constexpr char16_t kPesos[] = u"4329876543298765432987654329876543298765432";
    const QString d = ChaveAcessoSemFormatacao(chave);
    if (d.size() < 43)
        return false;
    int soma = 0;
    // A letter weighs its character code less 48, so "A" counts as 17 and digits count as
    // themselves.
    for (int i = 0; i < 43; ++i)
        soma += (d.at(i).unicode() - u'0') * (kPesos[i] - u'0');
    const int resto = soma % 11;
    // Remainders 0 and 1 would give 11 and 10, which don't fit one digit, so both give 0. A
    // remainder of 4 gives 7.
    digito = resto <= 1 ? 0 : 11 - resto;
    return d.size() == 43;
}

bool ValidarCodigoUF(int codigo)
{
    // Looked up without building a text: every key a document lists is checked here.
    static constexpr int kCodigos[] = {12, 27, 16, 13, 29, 23, 53, 32, 52, 21, 51, 50, 31, 15, 25,
                                       41, 26, 22, 33, 24, 43, 11, 14, 42, 35, 28, 17, 90, 91};
    return std::find(std::begin(kCodigos), std::end(kCodigos), codigo) != std::end(kCodigos);
}

// Any two-digit year passes; only the month is bounded, so "2413" is refused.
bool ValidarAAMM(const QString &aamm)
{
    if (aamm.size() != 4 || !ValidarNumeros(aamm))
        return false;
    const int mes = aamm.mid(2).toInt();
    return mes >= 1 && mes <= 12;
}

// Places 21 and 22 of the unformatted key. A key too short for them gives an empty text, which
// matches no model.
QString ExtrairModeloChaveNFe(const QString &chave)
{
    return ChaveAcessoSemFormatacao(chave).mid(20, 2);
}

// Model 59 has a nine-digit series where the others have three; "001" gives 1.
int ExtrairSerieChaveNFe(const QString &chave)
{
    const QString d = ChaveAcessoSemFormatacao(chave);
    return d.mid(22, ExtrairModeloChaveNFe(chave) == u"59" ? 9 : 3).toInt(); // 0 when not a number
}

// Zero stands for model 59, and also for a key too short to have the digit.
int ExtrairTipoEmissaoChaveNFe(const QString &chave)
{
    if (ExtrairModeloChaveNFe(chave) == u"59")
        return 0;
    return ChaveAcessoSemFormatacao(chave).mid(34, 1).toInt();
}

// A CPF fills the last eleven of the issuer's fourteen places. MotivoChaveAcessoInvalida tells the
// two apart by the length returned, 11 or 14.
QString ExtrairCNPJCPFChaveNFe(const QString &chave)
{
    const QString d = ChaveAcessoSemFormatacao(chave);
    const QString modelo = ExtrairModeloChaveNFe(d);
    const int serie = ExtrairSerieChaveNFe(d);
    const int tpEmis = ExtrairTipoEmissaoChaveNFe(d);
    const QString cpf = d.mid(9, 11), cnpj = d.mid(6, 14);
    if (modelo == u"55" || modelo == u"65") {
        // Emission type 3 is settled before the series is looked at: the digit at place 30
        // decides, and 2 means a CPF.
        if (tpEmis == 3)
            return d.mid(29, 1) == u"2" ? cpf : cnpj;
        return serie >= 910 && serie <= 969 ? cpf : cnpj;
    }
    if (modelo == u"57")
        return tpEmis == 3 ? cpf : cnpj;
    // The CPF range starts later here than for models 55 and 65: series 915 means a CPF there and
    // a CNPJ here.
    if (modelo == u"58")
        return serie >= 920 && serie <= 969 ? cpf : cnpj;
    return cnpj;
}

// Gives the first fault found, or an empty text for a valid key. The length is checked first
// because the later steps index up to place 44. Positions in the messages count from 1 in the
// unformatted key, while the key quoted is the caller's own text.
QString MotivoChaveAcessoInvalida(const QString &chave)
{
    const QString d = ChaveAcessoSemFormatacao(chave);
    // Built only for a key that fails: the check runs on every key read.
    const auto inicio = [&chave] { return u"Chave de acesso \""_s + TrimFiscal(chave) + u"\" "_s; };
    if (d.size() != 44)
        return inicio() + u"inválida: tem %1 caracteres, e não 44."_s.arg(d.size());
    // Letters only in the first twelve characters of the issuer's CNPJ (positions 7 to 18), and
    // only upper case; the CNPJ's check digits and the rest of the key are digits.
    for (qsizetype i = 0; i < d.size(); ++i) {
        const QChar c = d.at(i);
        if (c >= u'0' && c <= u'9')
            continue;
        // Made only for a key that fails: every key a document lists goes through here.
        const QString posicao = QString::number(i + 1);
        if (c >= u'a' && c <= u'z')
            return inicio() + u"inválida: a letra minúscula \"%1\" na posição %2; as letras do CNPJ são maiúsculas."_s
                                .arg(c).arg(posicao);
        // Indexes 6 to 17 are positions 7 to 18; only capitals get this far.
        if (i >= 6 && i < 18)
            continue;
        if (i == 18 || i == 19)
            return inicio() + u"inválida: a letra \"%1\" na posição %2, um dígito verificador do CNPJ do emitente; "
                            "só os doze primeiros caracteres do CNPJ (posições 7 a 18) têm letras."_s
                                .arg(c).arg(posicao);
        return inicio() + u"inválida: a letra \"%1\" na posição %2, fora do CNPJ do emitente; só os doze primeiros "
                        "caracteres do CNPJ (posições 7 a 18) têm letras."_s
                            .arg(c).arg(posicao);
    }
    int digito = -1;
    // The result needs no test: exactly 43 characters are passed, so `digito` is always set.
    GerarDigitoChaveNFe(digito, d.left(43));
    if (digito != d.at(43).unicode() - u'0')
        return inicio() + u"com dígito verificador errado: o último dígito deveria ser %1, e não %2."_s.arg(digito).arg(d.at(43));
    if (!ValidarCodigoUF(d.left(2).toInt()))
        return inicio() + u"inválida: \"%1\" não é o código de uma UF."_s.arg(d.left(2));
    if (!ValidarAAMM(d.mid(2, 4)))
        return inicio() + u"inválida: \"%1\" não é um ano e mês (AAMM)."_s.arg(d.mid(2, 4));
    const QString emitente = ExtrairCNPJCPFChaveNFe(d);
    const bool cpf = emitente.size() == 11;
    if (!(cpf ? ValidarCPF(emitente) : ValidarCNPJ(emitente)))
        return inicio() + u"inválida: o %1 do emitente \"%2\" não confere com os seus dígitos verificadores."_s
                            .arg(cpf ? u"CPF"_s : u"CNPJ"_s, emitente);
    return {};
}

// Checks the form alone, with nothing stripped: a prefix or a space fails, and a wrong check digit
// passes.
bool ChaveAcessoNoFormato(QStringView chave)
{
    if (chave.size() != 44)
        return false;
    for (qsizetype i = 0; i < chave.size(); ++i) {
        const QChar c = chave.at(i);
        if (!(c >= u'0' && c <= u'9') && !(i >= 6 && i < 18 && c >= u'A' && c <= u'Z'))
            return false;
    }
    return true;
}

bool ChaveAcessoValidaNFe(const QString &chave)
{
    return MotivoChaveAcessoInvalida(chave).isEmpty();
}

bool ValidarCNPJ(const QString &cnpj)
{
    return !cnpj.isEmpty() && fiscalutil::cnpjValido(cnpj);
}

bool ValidarCPF(const QString &cpf)
{
    return !cpf.isEmpty() && fiscalutil::cpfValido(cpf);
}

// Reads the text as it stands, so a key with its "NFe" prefix gives 0. The code is not looked up
// in ValidarCodigoUF.
int CodigoUFDaChave(const QString &chave)
{
    const QString uf = chave.left(2);
    return ValidarNumeros(uf) ? uf.toInt() : 0;
}

// An empty text, a sign or a blank fails, so callers can convert what passes without meeting those
// cases.
bool ValidarNumeros(const QString &texto)
{
    if (texto.isEmpty())
        return false;
    for (QChar c : texto)
        if (c < u'0' || c > u'9')
            return false;
    return true;
}

// Positions count from 1 and 0 means not found: "b" in "abcb" from 3 gives 4. The -1 of indexOf
// becomes that 0.
int RetornarPosEx(const QString &SubStr, const QString &S, int offset)
{
    if (offset < 1 || SubStr.isEmpty())
        return 0;
    return int(S.indexOf(SubStr, offset - 1)) + 1;
}

} // namespace dfe
