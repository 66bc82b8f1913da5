// Base of the pipe-delimited SPED text writers: field fills, buffered lines, check messages.
#pragma once

#include "platform/base/Currency.h"
#include "platform/base/Error.h"
#include "platform/base/Format.h"
#include "sped/common/TextoValido.h"
#include "sped/common/ValorOpcional.h"

#include <QDate>
#include <QStringBuilder>
#include <QStringList>
#include <QVariant>

#include <algorithm>
#include <limits>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

namespace sped {

class EDAZuTXTClassErro : public base::Error {
public:
    using base::Error::Error;
};

// Receives the message of every failed check; the writing goes on.
using TErrorEvent = std::function<void(const QString &MsnError)>;

class TXTArquivo;

// True for a byte the validator reads as ISO-8859-1 text (no control code).
constexpr bool ehTextoLatin1(unsigned c)
{
    return (c >= 0x20 && c < 0x7F) || (c >= 0xA0 && c <= 0xFF);
}

// One field as a fill writes it: the delimiter, the padding and the value, as the bytes of the
// file (ISO-8859-1). A field of the usual size is held in place, so that a line of forty fields
// costs no allocation; a longer one keeps a byte array of its own. A field with a character the
// file cannot take as it is (outside ISO-8859-1, or a control code) is kept apart as "not file
// text": the line it goes into is then put together as text and written as such lines are.
class TCampo {
public:
    TCampo() = default;
    TCampo(const TCampo &outro) { *this = outro; }
    TCampo(TCampo &&) noexcept = default;
    TCampo &operator=(TCampo &&) noexcept = default;
    TCampo &operator=(const TCampo &outro)
    {
        if (this != &outro) {
            std::memcpy(m_curto, outro.m_curto, sizeof m_curto);
            m_n = outro.m_n;
            m_texto = outro.m_texto;
            m_fora.reset(outro.m_fora ? new Fora(*outro.m_fora) : nullptr);
        }
        return *this;
    }

    // The field's bytes when they are file text, or null; in place ones can be read in whole
    // blocks of kBloco bytes up to the field's end.
    const char *bytes() const { return m_texto ? nullptr : dados(); }
    const char *bytesEmLinha() const { return (m_texto || m_fora) ? nullptr : m_curto; }
    // The field's size in characters.
    qsizetype tamanho() const { return m_fora ? m_fora->prefixo.size() + m_n : m_n; }
    QString toString() const;
    operator QString() const { return toString(); }
    // Appends the field as text at `saida`.
    void copiaTexto(QChar *&saida) const;
    static constexpr qsizetype kBloco = 16;
    // Room for exactly `n` bytes, in place when they fit: the fill writes the field there.
    char *reserva(qsizetype n)
    {
        m_n = n;
        if (Q_LIKELY(n <= kEmLinha && !m_fora))
            return m_curto;
        return reservaLonga(n);
    }
    // The last `sobra` bytes reserved were not written.
    void devolve(qsizetype sobra) { m_n -= qint32(sobra); }
    // The bytes written hold a character the file does not take as it is.
    void naoTexto() { m_texto = true; }
    // Text that comes before the bytes and is not ISO-8859-1 (a delimiter of other characters,
    // or the whole field): the field is not file text.
    void defineTexto(QString prefixo);

    // The bytes a field holds in place, written or not.
    static constexpr qsizetype kEmLinha = 4 * kBloco;

    friend bool operator==(const TCampo &a, QStringView b) { return a.toString() == b; }
    friend bool operator==(const TCampo &a, const QString &b) { return a.toString() == b; }
    friend bool operator==(const TCampo &a, const char *b) { return a.toString() == QString::fromUtf8(b); }

private:
    // What a field of the usual size never has: bytes beyond its place, a text before its bytes.
    struct Fora {
        QByteArray longa;
        QString prefixo;
    };
    const char *dados() const { return m_fora && !m_fora->longa.isNull() ? m_fora->longa.constData() : m_curto; }
    // A field longer than its place (or with a text before it): made out of the fills' usual path.
    Q_NEVER_INLINE char *reservaLonga(qsizetype n);

    char m_curto[kEmLinha];
    qint32 m_n = 0;
    bool m_texto = false;
    std::unique_ptr<Fora> m_fora;
};

// A line being built from its fields, in one buffer of its own that holds a usual line in place:
// the file's bytes while every part is file text, the line as text from the first part that is
// not.
class TLinha {
public:
    explicit TLinha(QStringView inicio) { acrescenta(inicio); }
    explicit TLinha(const TCampo &inicio) { acrescenta(inicio); }
    TLinha(const TLinha &outra) { acrescenta(outra); }
    TLinha &operator=(const TLinha &) = delete;
    void acrescenta(QStringView s);
    // A short field held in place goes in one block move, without a call; the rest through
    // acrescentaLongo.
    void acrescenta(const TCampo &c)
    {
        const char *origem = c.bytesEmLinha();
        if (Q_LIKELY(origem && c.tamanho() <= TCampo::kBloco && m_n + TCampo::kBloco <= m_capacidade)) {
            std::memcpy(m_dados + m_n, origem, TCampo::kBloco);
            m_n += c.tamanho();
            return;
        }
        acrescentaLongo(c);
    }
    void acrescenta(const TLinha &outra);
    // The line's bytes when every part was file text, or null.
    const char *bytes() const { return m_texto.isNull() ? m_dados : nullptr; }
    qsizetype tamanho() const { return m_texto.isNull() ? m_n : m_texto.size(); }
    QString toString() const { return m_texto.isNull() ? QString::fromLatin1(m_dados, m_n) : m_texto; }
    operator QString() const { return toString(); }

private:
    Q_NEVER_INLINE void acrescentaLongo(const TCampo &c);
    void acrescentaBytes(const char *origem, qsizetype n);
    // From here on the line is text: what it holds so far, then `s`.
    void passaATexto(QStringView s);
    void cresce(qsizetype mais);

    static constexpr qsizetype kEmLinha = 512;
    char m_emLinha[kEmLinha];
    char *m_dados = m_emLinha;
    qsizetype m_n = 0;
    qsizetype m_capacidade = kEmLinha;
    std::unique_ptr<char[]> m_fora;
    QString m_texto;
};

inline TLinha operator+(const TCampo &a, const TCampo &b)
{
    TLinha l(a);
    l.acrescenta(b);
    return l;
}
inline TLinha operator+(const TCampo &a, const QString &b)
{
    TLinha l(a);
    l.acrescenta(b);
    return l;
}
inline TLinha operator+(const QString &a, const TCampo &b)
{
    TLinha l(a);
    l.acrescenta(b);
    return l;
}
inline TLinha &&operator+(TLinha &&l, const TCampo &c)
{
    l.acrescenta(c);
    return std::move(l);
}
inline TLinha &&operator+(TLinha &&l, const QString &s)
{
    l.acrescenta(s);
    return std::move(l);
}
inline TLinha &&operator+(TLinha &&l, const TLinha &outra)
{
    l.acrescenta(outra);
    return std::move(l);
}

// The parts of a line joined with % copied as the file's bytes one after another to `fim`, which
// has room for a block of TCampo::kBloco bytes past the line's end: a field held in place goes in
// one block move, without a call. False, with part of the line copied, as soon as a part is not
// file text (or of a kind not taken here): the line is then put together as text.
Q_ALWAYS_INLINE bool copiaBytes(const TCampo &c, char *&fim)
{
    const char *origem = c.bytesEmLinha();
    const qsizetype n = c.tamanho();
    if (Q_LIKELY(origem && n <= TCampo::kBloco)) {
        std::memcpy(fim, origem, TCampo::kBloco);
    } else {
        origem = c.bytes();
        if (!origem)
            return false;
        std::memcpy(fim, origem, size_t(n));
    }
    fim += n;
    return true;
}
inline bool copiaBytes(const TLinha &l, char *&fim)
{
    const char *origem = l.bytes();
    if (!origem)
        return false;
    std::memcpy(fim, origem, size_t(l.tamanho()));
    fim += l.tamanho();
    return true;
}
inline bool copiaBytes(QStringView s, char *&fim)
{
    if (!copiaTextoValido(fim, s.utf16(), s.size()))
        return false;
    fim += s.size();
    return true;
}
inline bool copiaBytes(const QString &s, char *&fim)
{
    return copiaBytes(QStringView(s), fim);
}
template <typename T>
bool copiaBytes(const T &, char *&)
{
    return false;
}
// Inlined whole into Add: a call per part would cost more than the copy of a short field.
template <typename A, typename B>
Q_ALWAYS_INLINE bool copiaBytes(const QStringBuilder<A, B> &juncao, char *&fim)
{
    return copiaBytes(juncao.a, fim) && copiaBytes(juncao.b, fim);
}

// The characters of a line joined with %, summed inline as copiaBytes copies them.
inline qsizetype tamanhoJuncao(const TCampo &c)
{
    return c.tamanho();
}
template <typename T>
Q_ALWAYS_INLINE qsizetype tamanhoJuncao(const T &parte)
{
    return QConcatenable<T>::size(parte);
}
template <typename A, typename B>
Q_ALWAYS_INLINE qsizetype tamanhoJuncao(const QStringBuilder<A, B> &juncao)
{
    return tamanhoJuncao(juncao.a) + tamanhoJuncao(juncao.b);
}

// The parts of a line joined with % copied as text one after another to `fim`: the line that is
// not all file text.
inline void copiaJuncao(const TCampo &c, char16_t *&fim)
{
    QChar *saida = reinterpret_cast<QChar *>(fim);
    c.copiaTexto(saida);
    fim = reinterpret_cast<char16_t *>(saida);
}
template <typename T>
void copiaJuncao(const T &parte, char16_t *&fim)
{
    QChar *saida = reinterpret_cast<QChar *>(fim);
    QConcatenable<T>::appendTo(parte, saida);
    fim = reinterpret_cast<char16_t *>(saida);
}
template <typename A, typename B>
void copiaJuncao(const QStringBuilder<A, B> &juncao, char16_t *&fim)
{
    copiaJuncao(juncao.a, fim);
    copiaJuncao(juncao.b, fim);
}

class TDAZuTXTClass {
public:
    // The most decimals a plain number takes in the fills' own buffer; more go through formatFloat.
    static constexpr int kDecimaisDiretos = 18;

    TDAZuTXTClass();
    virtual ~TDAZuTXTClass();
    TDAZuTXTClass(const TDAZuTXTClass &) = delete;
    TDAZuTXTClass &operator=(const TDAZuTXTClass &) = delete;

    // Lines kept before Add flushes them to the file; 0 keeps them until WriteBuffer.
    int LinhasBuffer() const { return m_linhasBuffer; }
    void SetLinhasBuffer(int value);
    QString NomeArquivo() const;
    void SetNomeArquivo(const QString &value);
    // Makes this writer continue the file of `outro` (same name, same run), so that several
    // writers fill one file one after another without emptying each other's lines.
    void CompartilhaArquivo(const TDAZuTXTClass &outro);
    const TErrorEvent &OnError() const { return m_onError; }
    void SetOnError(TErrorEvent value) { m_onError = std::move(value); }
    const QString &Delimitador() const { return m_delimitador; }
    void SetDelimitador(const QString &value);
    bool TrimString() const { return m_trimString; }
    void SetTrimString(bool value) { m_trimString = value; }
    const QString &CurMascara() const { return m_curMascara; }
    void SetCurMascara(const QString &value);
    bool ReplaceDelimitador() const { return m_replaceDelimitador; }
    void SetReplaceDelimitador(bool value) { m_replaceDelimitador = value; }
    // Separators of masked numbers: set on the writer, never taken from process-wide state.
    QChar DecimalSeparator() const { return m_format.decimalSeparator; }
    void SetDecimalSeparator(QChar value);
    QChar ThousandSeparator() const { return m_format.thousandSeparator; }
    void SetThousandSeparator(QChar value) { m_format.thousandSeparator = value; }
    // The lines not yet written, as they will be written.
    QStringList Conteudo() const;

    // Appends one line (trimmed when TrimString); an empty line is not added and gives -1. The
    // line is encoded at once into the pending bytes: a large file keeps one byte buffer, never a
    // string per line.
    int Add(const QString &AString, bool AddDelimiter = true);
    int Add(const TLinha &ALinha, bool AddDelimiter = true);
    // A line joined with %: its parts copied straight into the pending bytes when they are all
    // file text, so that a line costs no string and no second copy; otherwise put together as
    // text in the writer's own line buffer and written as such lines are.
    template <typename A, typename B>
    int Add(const QStringBuilder<A, B> &ALinha, bool AddDelimiter = true)
    {
        const qsizetype antes = m_pendentes.size();
        const qsizetype tamanho = tamanhoJuncao(ALinha);
        // Room for a whole block past the end: a field held in place goes in one block move.
        m_pendentes.resize(antes + tamanho + TCampo::kBloco + m_delimitadorLatin1.size() + 2);
        char *inicio = m_pendentes.data() + antes;
        char *fim = inicio;
        if ((!AddDelimiter || m_delimitadorTexto) && copiaBytes(ALinha, fim))
            return adicionaBytes(antes, fim - inicio, AddDelimiter);
        m_pendentes.resize(antes);
        return adiciona(MontaLinha(ALinha), AddDelimiter);
    }
    // Writes the pending lines in ISO-8859-1 (so never a byte 0x80-0x9F) with CR LF and empties
    // the buffer; a line added whole with other characters is written in their plain form and
    // reported. The first write of a file (after a new name or Reset) creates or empties it;
    // later writes append.
    void WriteBuffer();
    void SaveToFile() { WriteBuffer(); }
    void LoadFromFile();
    // Clears the buffer, deletes the file when it exists, and starts the file anew.
    void Reset();
    void LimpaConteudo();

    void Check(bool Condicao, const QString &Msg);
    // `Msg` with printf-like "%s" (or "%d") placeholders filled in order from `Fmt`.
    void Check(bool Condicao, const QString &Msg, const QStringList &Fmt);
    void NotificaErro(const QString &Msg);
    static QString Formata(const QString &Msg, const QStringList &Fmt);

    // Text fill: an empty value gives the bare delimiter whatever Size; shorter values are
    // left-padded with Caracter to Size; longer ones are written whole and reported. The text
    // fills write ISO-8859-1 alone: other characters go in their plain form ("“" as '"', "€" as
    // "E") or as "?", each changed value reported.
    TCampo LFill(const QString &Value, int Size = 0, bool Nulo = false, QChar Caracter = u'0');
    TCampo LFill(const char *Value, int Size = 0, bool Nulo = false, QChar Caracter = u'0');
    // The text fill for fixed-size codes a layout wants as zeros when absent: an empty (with
    // TrimString, blank) value gives Size zeros; any other value is filled as by LFill.
    TCampo LFillZeros(const QString &Value, int Size);
    // Right-padded fixed-width fill; Caracter '?' also turns every blank into '?'.
    TCampo RFill(const QString &Value, int Size = 0, QChar Caracter = u' ');
    // Integer fill: Nulo with 0 gives the bare delimiter; otherwise the digits as the text fill.
    TCampo LFill(qint64 Value, int Size = 0, bool Nulo = false, QChar Caracter = u'0');
    TCampo LFill(int Value, int Size = 0, bool Nulo = false, QChar Caracter = u'0')
    {
        return LFill(qint64(Value), Size, Nulo, Caracter);
    }
    // Numeric fill: with a mask (Mascara, else CurMascara) other than "" and "#", the value
    // formatted by it straight from its exact value; otherwise Decimal implied decimals.
    TCampo LFill(double Value, int Size, int Decimal = 2, bool Nulo = false, QChar Caracter = u'0',
                  const QString &Mascara = {});
    // Money: the usual field (no mask of its own, the plain mask in force, an ASCII separator)
    // is formatted here, the rest by the general path.
    TCampo LFill(const base::Currency &Value, int Size, int Decimal = 2, bool Nulo = false,
                 QChar Caracter = u'0', const QString &Mascara = {})
    {
        if (Q_LIKELY(Mascara.isEmpty() && m_moedaDecimais >= 0))
            return Value.isZero() ? (Nulo ? Vazio() : zeroComDecimais(m_moedaDecimais)) : moeda(Value, m_moedaDecimais);
        return numeroMoeda(Value, Size, Decimal, Nulo, Caracter, Mascara);
    }
    // Date fill; a null date always gives the bare delimiter.
    TCampo LFill(const QDate &Value, const QString &Mask = QStringLiteral("ddmmyyyy"), bool Nulo = false);
    // Money or a real with exactly `Decimais` decimals and the writer's separator, whatever the mask
    // in force: the same field as the numeric fill with the mask of those decimals, without a mask.
    TCampo LFillDecimais(const base::Currency &Value, int Decimais, bool Nulo = false)
    {
        if (Q_LIKELY(m_separadorAscii && Decimais >= 0 && Decimais <= kDecimaisDiretos))
            return Value.isZero() ? (Nulo ? Vazio() : zeroComDecimais(Decimais)) : moeda(Value, Decimais);
        return decimaisMoeda(Value, Decimais, Nulo);
    }
    TCampo LFillDecimais(double Value, int Decimais, bool Nulo = false);
    // Exactly Decimal decimals, decimal comma, no grouping, half away from zero.
    TCampo DFill(double Value, int Decimal = 2, bool Nulo = false);
    // Optional numbers (a QVariant converts): a null value gives the bare delimiter; a non-number raises.
    TCampo VDFill(const TValorOpcional &Value, int Decimal = 2);
    TCampo VLFill(const TValorOpcional &Value, int Size, int Decimal = 2, QChar Caracter = u'0',
                   const QString &Mascara = {});

protected:
    // Called for every line that Add puts in the buffer (the line without its closing delimiter):
    // its bytes when it was all file text, else its text.
    virtual void LinhaAdicionada(QAnyStringView) {}
    // Called by Add with the line as given, before anything else, even when it is dropped.
    virtual void LinhaMontada(QAnyStringView) {}
    // A fill's message about its value; reported at once here, subclasses may hold it until
    // they know the line it belongs to.
    virtual void AvisoCampo(const QString &msg) { NotificaErro(msg); }
    // The mask of exactly `decimais` decimals ("0.000").
    static const QString &mascaraDecimais(int decimais);

    // `linha` written into the line buffer; valid until the next line is put together there.
    template <typename A, typename B>
    QStringView MontaLinha(const QStringBuilder<A, B> &linha)
    {
        // Room for a whole block past the end: a field held in place goes in one block move.
        const qsizetype tamanho = QConcatenable<QStringBuilder<A, B>>::size(linha);
        m_linha.resize(tamanho + TCampo::kBloco); // within its room: no allocation after the first lines
        char16_t *inicio = reinterpret_cast<char16_t *>(m_linha.data());
        char16_t *fim = inicio;
        copiaJuncao(linha, fim);
        return QStringView(inicio, fim - inicio);
    }

    // The field of no value: the bare delimiter.
    TCampo Vazio() const
    {
        TCampo campo;
        abreCampo(campo, 0);
        return campo;
    }

private:
    int adiciona(QStringView linhaDada, bool AddDelimiter);
    // The line of `n` bytes of file text at `antes` in the pending bytes, with room after it for
    // the delimiter and the line end: trimmed, ended and counted as adiciona does.
    int adicionaBytes(qsizetype antes, qsizetype n, bool AddDelimiter);
    // The text fill of a value the direct path does not take (blanks, delimiters, other characters).
    TCampo textoGeral(const QString &Value, int Size, bool Nulo, QChar Caracter);
    bool campoDireto(TCampo &campo, const char16_t *valor, qsizetype n, int size, QChar caracter) const;
    QString textoLatin1(const QString &value);
    TCampo preencheTexto(QStringView value, int size, QChar caracter);
    // The delimiter, `pad` times `caracter`, then `valor`.
    TCampo monta(QStringView valor, qsizetype pad, QChar caracter) const;
    // The text fill of a value that needs no change (no delimiter to remove, ISO-8859-1 alone).
    TCampo textoSimples(QStringView value, int size, QChar caracter);
    template <typename Valor>
    TCampo numeroDecimais(const Valor &Value, bool zero, int decimais, bool Nulo);
    template <typename Valor>
    TCampo numero(const Valor &Value, bool zero, int Size, int Decimal, bool Nulo, QChar Caracter,
                  const QString &Mascara);
    // Room in `campo` for the delimiter and `resto` characters: the delimiter written, the place
    // after it returned. The usual one-character delimiter costs no copy call.
    Q_ALWAYS_INLINE char *abreCampo(TCampo &campo, qsizetype resto) const
    {
        if (Q_LIKELY(m_delimitadorUnico)) {
            char *p = campo.reserva(1 + resto);
            *p = m_delimitadorLatin1.front();
            return p + 1;
        }
        return abreCampoGeral(campo, resto);
    }
    char *abreCampoGeral(TCampo &campo, qsizetype resto) const;
    // The delimiter followed by `n` characters of `valor`.
    // `texto` tells whether those characters are file text (digits, signs and the separator).
    TCampo comDelimitador(const char *valor, qsizetype n, bool texto = true) const;
    TCampo comDelimitador(const QString &valor) const;
    // Money with 0 to 18 decimals and the writer's separator (plain ASCII), formatted in place.
    TCampo moeda(const base::Currency &Value, int decimais) const;
    // Whether the writer's decimal separator is file text.
    bool separadorTexto() const { return ehTextoLatin1(m_format.decimalSeparator.unicode()); }
    // Zero with `decimais` decimals and the writer's separator (plain ASCII).
    TCampo zeroComDecimais(int decimais) const
    {
        // The usual delimiter and separator: the field copied whole from the one kept made.
        if (Q_LIKELY(m_zeroPronto && decimais <= kDecimaisDiretos)) {
            TCampo campo;
            std::memcpy(campo.reserva(decimais > 0 ? decimais + 3 : 2), m_campoZero, sizeof m_campoZero);
            return campo;
        }
        return zeroGeral(decimais);
    }
    TCampo zeroGeral(int decimais) const;
    // The general paths of the money fills.
    TCampo numeroMoeda(const base::Currency &Value, int Size, int Decimal, bool Nulo, QChar Caracter,
                       const QString &Mascara);
    TCampo decimaisMoeda(const base::Currency &Value, int Decimais, bool Nulo);
    // What the fast money paths hang on, set again when the delimiter, the separator or the mask
    // in force changes.
    void ajustaMoeda();

    // The decimals of the mask in force for a numeric fill: -1 for no mask or "#" (implied
    // decimals), -2 for a mask that is not plain (the general formatter).
    int decimaisMascara(const QString &Mascara) const;
    // Appends `linha` to the pending bytes; a line with characters outside ISO-8859-1 goes in
    // its plain form and is kept to be reported when written.
    void acrescentaPendente(QStringView linha);

    int m_linhasBuffer = 0;
    std::shared_ptr<TXTArquivo> m_arquivo;
    TErrorEvent m_onError;
    QString m_delimitador;
    // The delimiter as the file's bytes (when ISO-8859-1), whether it is file text, and whether it
    // is the usual one character of file text.
    QByteArray m_delimitadorLatin1;
    bool m_delimitadorTexto = true;
    bool m_delimitadorUnico = false;
    bool m_trimString = false;
    QString m_curMascara;
    int m_curMascaraDecimais = -1;
    // The decimals of the mask in force when money takes the fast path (-1 otherwise); whether the
    // separator is ASCII; the zero field with every decimal ("|0,000..."), when it can be copied.
    int m_moedaDecimais = -1;
    bool m_separadorAscii = true;
    bool m_zeroPronto = false;
    char m_campoZero[3 + kDecimaisDiretos] = {};
    mutable QString m_ultimaMascara;
    // The last date written ("ddmmyyyy"): the documents of a month come in runs of one day.
    qint64 m_ultimaData = std::numeric_limits<qint64>::min();
    char m_ultimaDataTexto[8] = {};
    mutable int m_ultimaMascaraDecimais = -1;
    bool m_replaceDelimitador = false;
    base::FormatSettings m_format = base::FormatSettings::ptBR();
    // The pending lines, encoded, each ended by CR LF; the lines that were not ISO-8859-1 alone
    // with their index among them, to be reported with their line of the file.
    QByteArray m_pendentes;
    // The line buffer of MontaLinha.
    QString m_linha;
    int m_qtdPendentes = 0;
    struct LinhaConvertida {
        int indice;
        QString original, simples;
    };
    std::vector<LinhaConvertida> m_convertidas;
};

} // namespace sped

// Fields and lines also join strings built with %.
template <>
struct QConcatenable<sped::TCampo> : QConcatenable<QStringView> {
    typedef sped::TCampo type;
    static qsizetype size(const sped::TCampo &c) { return c.tamanho(); }
    static void appendTo(const sped::TCampo &c, QChar *&out) { c.copiaTexto(out); }
};
template <>
struct QConcatenable<sped::TLinha> : QConcatenable<QStringView> {
    typedef sped::TLinha type;
    static qsizetype size(const sped::TLinha &l) { return l.tamanho(); }
    static void appendTo(const sped::TLinha &l, QChar *&out)
    {
        if (const char *b = l.bytes())
            QConcatenable<QLatin1StringView>::appendTo(QLatin1StringView(b, l.tamanho()), out);
        else
            QConcatenable<QString>::appendTo(l.toString(), out);
    }
};
