// Field fills, line buffer and file output of the SPED text writers.
#include "sped/common/TXTClass.h"

#include "platform/base/Encoding.h"

#include <QFile>

namespace sped {

// One output file shared by the writers that fill it. `iniciado` turns false on a new name or a
// Reset, so the next write creates or empties the file instead of appending to an old one.
class TXTArquivo {
public:
    explicit TXTArquivo(QString nome) : m_nome(std::move(nome)) {}
    const QString &nome() const { return m_nome; }
    void reinicia() { m_iniciado = false; m_linhas = 0; }

    void grava(const QStringList &linhas, const std::function<void(const QString &)> &aviso)
    {
        m_bytes.clear();
        for (const QString &linha : linhas) {
            ++m_linhas;
            if (!acrescentaLatin1(linha)) {
                const QString simples = base::toPlainText(linha, base::PlainCharset::Latin1);
                aviso(QStringLiteral("Linha %1 do arquivo: há caracteres que o ISO-8859-1 não representa, gravados "
                                     "como \"%2\": %3")
                          .arg(m_linhas).arg(simples, linha));
                m_bytes += simples.toLatin1();
            }
            m_bytes += "\r\n";
        }
        const QByteArray &bytes = m_bytes;
        QFile file(m_nome);
        const auto modo = m_iniciado ? QIODevice::WriteOnly | QIODevice::Append
                                     : QIODevice::WriteOnly | QIODevice::Truncate;
        if (!file.open(modo) || file.write(bytes) != bytes.size() || !file.flush())
            throw EDAZuTXTClassErro(QStringLiteral("Não foi possível gravar o arquivo \"%1\": %2")
                                        .arg(m_nome, file.errorString()));
        m_iniciado = true;
    }

private:
    // Appends the line as ISO-8859-1 when every character is one the validator reads as text (no
    // control code); false, with nothing appended, otherwise.
    bool acrescentaLatin1(const QString &linha)
    {
        const qsizetype inicio = m_bytes.size();
        m_bytes.resize(inicio + linha.size());
        char *destino = m_bytes.data() + inicio;
        for (const QChar ch : linha) {
            const char16_t c = ch.unicode();
            if (c < 0x20 || c == 0x7F || c > 0xFF || (c >= 0x80 && c < 0xA0)) {
                m_bytes.truncate(inicio);
                return false;
            }
            *destino++ = char(c);
        }
        return true;
    }

    QString m_nome;
    bool m_iniciado = false;
    int m_linhas = 0;
    QByteArray m_bytes; // kept between writes: a large file reuses one buffer
};

TDAZuTXTClass::TDAZuTXTClass() : m_arquivo(std::make_shared<TXTArquivo>(QString())) {}

TDAZuTXTClass::~TDAZuTXTClass() = default;

void TDAZuTXTClass::SetLinhasBuffer(int value)
{
    m_linhasBuffer = value < 0 ? 0 : value;
}

QString TDAZuTXTClass::NomeArquivo() const
{
    return m_arquivo->nome();
}

void TDAZuTXTClass::SetNomeArquivo(const QString &value)
{
    if (value != m_arquivo->nome())
        m_arquivo = std::make_shared<TXTArquivo>(value);
}

void TDAZuTXTClass::CompartilhaArquivo(const TDAZuTXTClass &outro)
{
    m_arquivo = outro.m_arquivo;
}

int TDAZuTXTClass::Add(const QString &AString, bool AddDelimiter)
{
    LinhaMontada(AString);
    const QStringView texto = m_trimString ? QStringView(AString).trimmed() : QStringView(AString);
    if (texto.isEmpty())
        return -1;
    QString linha;
    linha.reserve(texto.size() + m_delimitador.size());
    linha += texto;
    if (AddDelimiter)
        linha += m_delimitador;
    m_conteudo.append(std::move(linha));
    const int index = int(m_conteudo.size()) - 1;
    LinhaAdicionada(m_conteudo.last());
    if (m_linhasBuffer > 0 && m_conteudo.size() >= m_linhasBuffer)
        WriteBuffer();
    return index;
}

void TDAZuTXTClass::WriteBuffer()
{
    if (m_arquivo->nome().isEmpty())
        throw EDAZuTXTClassErro(QStringLiteral("\"NomeArquivo\" não especificado"));
    m_arquivo->grava(m_conteudo, [this](const QString &msg) { NotificaErro(msg); });
    m_conteudo.clear();
}

void TDAZuTXTClass::LoadFromFile()
{
    if (m_arquivo->nome().isEmpty())
        throw EDAZuTXTClassErro(QStringLiteral("\"Nome do Arquivo\" não especificado"));
    QFile file(m_arquivo->nome());
    if (!file.open(QIODevice::ReadOnly))
        throw EDAZuTXTClassErro(QStringLiteral("Não foi possível ler o arquivo \"%1\": %2")
                                    .arg(m_arquivo->nome(), file.errorString()));
    // Written here in the Windows code page, but a file edited elsewhere may be UTF-8: a valid
    // UTF-8 text is read as such, never as Windows-1252.
    QString texto = base::fromUnicodeOrWindows1252(file.readAll());
    texto.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    if (texto.endsWith(u'\n'))
        texto.chop(1);
    m_conteudo = texto.isEmpty() ? QStringList() : texto.split(u'\n');
}

void TDAZuTXTClass::Reset()
{
    m_conteudo.clear();
    if (!m_arquivo->nome().isEmpty() && QFile::exists(m_arquivo->nome()))
        QFile::remove(m_arquivo->nome());
    m_arquivo->reinicia();
}

void TDAZuTXTClass::Check(bool Condicao, const QString &Msg)
{
    if (!Condicao)
        NotificaErro(Msg);
}

void TDAZuTXTClass::Check(bool Condicao, const QString &Msg, const QStringList &Fmt)
{
    if (!Condicao)
        NotificaErro(Formata(Msg, Fmt));
}

void TDAZuTXTClass::NotificaErro(const QString &Msg)
{
    if (m_onError)
        m_onError(Msg);
}

QString TDAZuTXTClass::Formata(const QString &Msg, const QStringList &Fmt)
{
    QString out;
    qsizetype arg = 0;
    for (qsizetype i = 0; i < Msg.size(); ++i) {
        const QChar ch = Msg.at(i);
        if (ch == u'%' && i + 1 < Msg.size() && (Msg.at(i + 1) == u's' || Msg.at(i + 1) == u'd')) {
            out += arg < Fmt.size() ? Fmt.at(arg) : QString();
            ++arg;
            ++i;
        } else {
            out += ch;
        }
    }
    return out;
}

} // namespace sped
