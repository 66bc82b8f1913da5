// Base of the pipe-delimited SPED text writers: field fills, buffered lines, check messages.
#pragma once

#include "platform/base/Currency.h"
#include "platform/base/Error.h"
#include "platform/base/Format.h"

#include <QDate>
#include <QStringList>
#include <QVariant>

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
    QString LFill(const QString &Value, int Size = 0, bool Nulo = false, QChar Caracter = u'0');
    QString LFill(const char *Value, int Size = 0, bool Nulo = false, QChar Caracter = u'0');
    // The text fill for fixed-size codes a layout wants as zeros when absent: an empty (with
    // TrimString, blank) value gives Size zeros; any other value is filled as by LFill.
    QString LFillZeros(const QString &Value, int Size);
    // Right-padded fixed-width fill; Caracter '?' also turns every blank into '?'.
    QString RFill(const QString &Value, int Size = 0, QChar Caracter = u' ');
    // Integer fill: Nulo with 0 gives the bare delimiter; otherwise the digits as the text fill.
    QString LFill(qint64 Value, int Size = 0, bool Nulo = false, QChar Caracter = u'0');
    QString LFill(int Value, int Size = 0, bool Nulo = false, QChar Caracter = u'0')
    {
        return LFill(qint64(Value), Size, Nulo, Caracter);
    }
    // Numeric fill: with a mask (Mascara, else CurMascara) other than "" and "#", the value
    // formatted by it straight from its exact value; otherwise Decimal implied decimals.
    QString LFill(double Value, int Size, int Decimal = 2, bool Nulo = false, QChar Caracter = u'0',
                  const QString &Mascara = {});
    QString LFill(const base::Currency &Value, int Size, int Decimal = 2, bool Nulo = false,
                  QChar Caracter = u'0', const QString &Mascara = {});
    // Date fill; a null date always gives the bare delimiter.
    QString LFill(const QDate &Value, const QString &Mask = QStringLiteral("ddmmyyyy"), bool Nulo = false);
    // Exactly Decimal decimals, decimal comma, no grouping, half away from zero.
    QString DFill(double Value, int Decimal = 2, bool Nulo = false);
    // Optional numbers: a null QVariant gives the bare delimiter; a non-number raises.
    QString VDFill(const QVariant &Value, int Decimal = 2);
    QString VLFill(const QVariant &Value, int Size, int Decimal = 2, QChar Caracter = u'0',
                   const QString &Mascara = {});

protected:
    // Called for every line that Add puts in the buffer (the line without its closing delimiter).
    virtual void LinhaAdicionada(QStringView) {}
    // Called by Add with the line as given, before anything else, even when it is dropped.
    virtual void LinhaMontada(const QString &) {}
    // A fill's message about its value; reported at once here, subclasses may hold it until
    // they know the line it belongs to.
    virtual void AvisoCampo(const QString &msg) { NotificaErro(msg); }
    // The mask of exactly `decimais` decimals ("0.000").
    static QString mascaraDecimais(int decimais);

private:
    QString textoLatin1(const QString &value);
    QString preencheTexto(QStringView value, int size, QChar caracter);
    // The text fill of a value that needs no change (no delimiter to remove, ISO-8859-1 alone).
    QString textoSimples(QStringView value, int size, QChar caracter);
    template <typename Valor>
    QString numero(const Valor &Value, bool zero, int Size, int Decimal, bool Nulo, QChar Caracter,
                   const QString &Mascara);
    // The delimiter followed by `n` characters of `valor`: the one string a numeric field takes.
    QString comDelimitador(const char *valor, qsizetype n) const;
    QString comDelimitador(const QString &valor) const;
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
    bool m_replaceDelimitador = false;
    base::FormatSettings m_format = base::FormatSettings::ptBR();
    // The pending lines, encoded, each ended by CR LF; the lines that were not ISO-8859-1 alone
    // with their index among them, to be reported with their line of the file.
    QByteArray m_pendentes;
    int m_qtdPendentes = 0;
    struct LinhaConvertida {
        int indice;
        QString original, simples;
    };
    std::vector<LinhaConvertida> m_convertidas;
};

} // namespace sped
