// Base of the pipe-delimited SPED text writers: field fills, buffered lines, check messages.
#pragma once

#include "platform/base/Currency.h"
#include "platform/base/Error.h"
#include "platform/base/Format.h"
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

// One field as a fill writes it: the delimiter, the padding and the value. A field of the usual
// size is held in place, so that a line of forty fields costs no string per field; a longer one
// keeps a string of its own. Fields joined with + make a line (TLinha) that Add takes as it is.
class TCampo {
public:
    TCampo() = default;
    explicit TCampo(QStringView texto) { std::copy(texto.utf16(), texto.utf16() + texto.size(), reserva(texto.size())); }
    TCampo(const TCampo &outro) { *this = outro; }
    TCampo &operator=(const TCampo &outro)
    {
        if (this != &outro) {
            const QStringView t = outro.texto();
            m_longo = outro.m_longo;
            m_n = outro.m_n;
            if (m_n >= 0)
                std::copy(t.utf16(), t.utf16() + t.size(), m_curto);
        }
        return *this;
    }

    QStringView texto() const { return m_n >= 0 ? QStringView(m_curto, m_n) : QStringView(m_longo); }
    // The field held in place, or null when it keeps a string of its own; the place can be read
    // in whole blocks of kBloco characters up to the field's end.
    const char16_t *emLinha() const { return m_n >= 0 ? m_curto : nullptr; }
    qsizetype tamanho() const { return m_n >= 0 ? m_n : m_longo.size(); }
    static constexpr qsizetype kBloco = 16;
    operator QString() const { return m_n >= 0 ? texto().toString() : m_longo; }
    QString toString() const { return *this; }
    // Room for exactly `n` characters, in place when they fit: the fill writes the field there.
    char16_t *reserva(qsizetype n)
    {
        if (Q_LIKELY(n <= kEmLinha)) {
            m_n = n;
            if (Q_UNLIKELY(!m_longo.isNull()))
                m_longo.clear();
            return m_curto;
        }
        return reservaLonga(n);
    }

    // The characters a field holds in place (emLinha), written or not.
    static constexpr qsizetype kEmLinha = 4 * kBloco;

    friend bool operator==(const TCampo &a, QStringView b) { return a.texto() == b; }
    friend bool operator==(const TCampo &a, const QString &b) { return a.texto() == QStringView(b); }
    friend bool operator==(const TCampo &a, const char *b) { return a.texto() == QString::fromUtf8(b); }

private:
    // A field longer than its place: a string of its own, made out of the fills' usual path.
    Q_NEVER_INLINE char16_t *reservaLonga(qsizetype n)
    {
        m_n = -1;
        m_longo = QString(n, Qt::Uninitialized);
        return reinterpret_cast<char16_t *>(m_longo.data());
    }

    qsizetype m_n = 0;
    char16_t m_curto[kEmLinha];
    QString m_longo;
};

// A line being built from its fields, in one buffer of its own that holds a usual line in place.
class TLinha {
public:
    explicit TLinha(QStringView inicio) { acrescenta(inicio); }
    TLinha(const TLinha &outra) { acrescenta(outra.texto()); }
    TLinha &operator=(const TLinha &) = delete;
    void acrescenta(QStringView s)
    {
        if (s.isEmpty())
            return; // a null text has no data to copy from, not even nothing
        if (m_n + s.size() > m_capacidade)
            cresce(s.size());
        std::memcpy(m_dados + m_n, s.utf16(), size_t(s.size()) * sizeof(char16_t));
        m_n += s.size();
    }
    // A short field held in place goes in one block move, without a call; the rest in whole
    // blocks or as text.
    void acrescenta(const TCampo &c)
    {
        const char16_t *origem = c.emLinha();
        if (Q_LIKELY(origem && c.tamanho() <= TCampo::kBloco && m_n + TCampo::kBloco <= m_capacidade)) {
            std::memcpy(m_dados + m_n, origem, TCampo::kBloco * sizeof(char16_t));
            m_n += c.tamanho();
            return;
        }
        acrescentaLongo(c);
    }
    QStringView texto() const { return QStringView(m_dados, m_n); }
    operator QString() const { return texto().toString(); }
    QString toString() const { return *this; }

private:
    Q_NEVER_INLINE void acrescentaLongo(const TCampo &c)
    {
        const char16_t *origem = c.emLinha();
        const qsizetype n = c.tamanho();
        if (!origem || m_n + n + TCampo::kBloco > m_capacidade) {
            acrescenta(c.texto());
            return;
        }
        char16_t *destino = m_dados + m_n;
        for (qsizetype i = 0; i < n; i += TCampo::kBloco)
            std::memcpy(destino + i, origem + i, TCampo::kBloco * sizeof(char16_t));
        m_n += n;
    }
    void cresce(qsizetype mais)
    {
        m_capacidade = std::max(m_capacidade * 2, m_n + mais);
        auto maior = std::make_unique<char16_t[]>(size_t(m_capacidade));
        std::memcpy(maior.get(), m_dados, size_t(m_n) * sizeof(char16_t));
        m_fora = std::move(maior);
        m_dados = m_fora.get();
    }

    static constexpr qsizetype kEmLinha = 480;
    char16_t m_emLinha[kEmLinha];
    char16_t *m_dados = m_emLinha;
    qsizetype m_n = 0;
    qsizetype m_capacidade = kEmLinha;
    std::unique_ptr<char16_t[]> m_fora;
};

inline TLinha operator+(const TCampo &a, const TCampo &b)
{
    TLinha l(a.texto());
    l.acrescenta(b);
    return l;
}
inline TLinha operator+(const TCampo &a, const QString &b)
{
    TLinha l(a.texto());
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
    l.acrescenta(outra.texto());
    return std::move(l);
}

// The parts of a line joined with % copied one after another to `fim`, which has room for a block
// of TCampo::kBloco characters past the line's end: a field held in place goes in one block move,
// without a call; anything else as QStringBuilder copies it.
inline void copiaJuncao(const TCampo &c, char16_t *&fim)
{
    const char16_t *origem = c.emLinha();
    const qsizetype n = c.tamanho();
    if (Q_LIKELY(origem && n <= TCampo::kBloco)) {
        std::memcpy(fim, origem, TCampo::kBloco * sizeof(char16_t));
    } else {
        const QStringView t = c.texto();
        std::memcpy(fim, t.utf16(), size_t(n) * sizeof(char16_t));
    }
    fim += n;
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
    void SetDelimitador(const QString &value) { m_delimitador = value; }
    bool TrimString() const { return m_trimString; }
    void SetTrimString(bool value) { m_trimString = value; }
    const QString &CurMascara() const { return m_curMascara; }
    void SetCurMascara(const QString &value);
    bool ReplaceDelimitador() const { return m_replaceDelimitador; }
    void SetReplaceDelimitador(bool value) { m_replaceDelimitador = value; }
    // Separators of masked numbers: set on the writer, never taken from process-wide state.
    QChar DecimalSeparator() const { return m_format.decimalSeparator; }
    void SetDecimalSeparator(QChar value) { m_format.decimalSeparator = value; }
    QChar ThousandSeparator() const { return m_format.thousandSeparator; }
    void SetThousandSeparator(QChar value) { m_format.thousandSeparator = value; }
    // The lines not yet written, as they will be written.
    QStringList Conteudo() const;

    // Appends one line (trimmed when TrimString); an empty line is not added and gives -1. The
    // line is encoded at once into the pending bytes: a large file keeps one byte buffer, never a
    // string per line.
    int Add(const QString &AString, bool AddDelimiter = true);
    int Add(const TLinha &ALinha, bool AddDelimiter = true);
    // A line joined with %: put together in the writer's own line buffer, which keeps its room
    // from line to line, so that a line costs no string of its own.
    template <typename A, typename B>
    int Add(const QStringBuilder<A, B> &ALinha, bool AddDelimiter = true)
    {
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
    TCampo LFill(const base::Currency &Value, int Size, int Decimal = 2, bool Nulo = false,
                  QChar Caracter = u'0', const QString &Mascara = {});
    // Date fill; a null date always gives the bare delimiter.
    TCampo LFill(const QDate &Value, const QString &Mask = QStringLiteral("ddmmyyyy"), bool Nulo = false);
    // Money or a real with exactly `Decimais` decimals and the writer's separator, whatever the mask
    // in force: the same field as the numeric fill with the mask of those decimals, without a mask.
    TCampo LFillDecimais(const base::Currency &Value, int Decimais, bool Nulo = false);
    TCampo LFillDecimais(double Value, int Decimais, bool Nulo = false);
    // Exactly Decimal decimals, decimal comma, no grouping, half away from zero.
    TCampo DFill(double Value, int Decimal = 2, bool Nulo = false);
    // Optional numbers (a QVariant converts): a null value gives the bare delimiter; a non-number raises.
    TCampo VDFill(const TValorOpcional &Value, int Decimal = 2);
    TCampo VLFill(const TValorOpcional &Value, int Size, int Decimal = 2, QChar Caracter = u'0',
                   const QString &Mascara = {});

protected:
    // Called for every line that Add puts in the buffer (the line without its closing delimiter).
    virtual void LinhaAdicionada(QStringView) {}
    // Called by Add with the line as given, before anything else, even when it is dropped.
    virtual void LinhaMontada(QStringView) {}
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
    Q_ALWAYS_INLINE char16_t *abreCampo(TCampo &campo, qsizetype resto) const
    {
        char16_t *p = campo.reserva(m_delimitador.size() + resto);
        const auto *d = reinterpret_cast<const char16_t *>(m_delimitador.constData());
        if (m_delimitador.size() == 1)
            *p++ = d[0];
        else
            p = std::copy(d, d + m_delimitador.size(), p);
        return p;
    }
    // The delimiter followed by `n` characters of `valor`.
    TCampo comDelimitador(const char *valor, qsizetype n) const;
    TCampo comDelimitador(const QString &valor) const;
    // Zero with `decimais` decimals and the writer's separator (plain ASCII).
    TCampo zeroComDecimais(int decimais) const;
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
    bool m_trimString = false;
    QString m_curMascara;
    int m_curMascaraDecimais = -1;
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
    static qsizetype size(const sped::TCampo &c) { return c.texto().size(); }
    static void appendTo(const sped::TCampo &c, QChar *&out) { QConcatenable<QStringView>::appendTo(c.texto(), out); }
};
template <>
struct QConcatenable<sped::TLinha> : QConcatenable<QStringView> {
    typedef sped::TLinha type;
    static qsizetype size(const sped::TLinha &l) { return l.texto().size(); }
    static void appendTo(const sped::TLinha &l, QChar *&out) { QConcatenable<QStringView>::appendTo(l.texto(), out); }
};
