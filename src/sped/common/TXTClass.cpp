// Field fills, line buffer and file output of the SPED text writers.
#include "sped/common/TXTClass.h"

#include "sped/common/TextoValido.h"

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

    // The number of lines already in the file, for the messages that name a line.
    int linhas() const { return m_linhas; }

    void grava(const QByteArray &bytes, int quantidade)
    {
        QFile file(m_nome);
        const auto modo = m_iniciado ? QIODevice::WriteOnly | QIODevice::Append
                                     : QIODevice::WriteOnly | QIODevice::Truncate;
        if (!file.open(modo) || file.write(bytes) != bytes.size() || !file.flush())
            throw EDAZuTXTClassErro(QStringLiteral("Não foi possível gravar o arquivo \"%1\": %2")
                                        .arg(m_nome, file.errorString()));
        m_iniciado = true;
        m_linhas += quantidade;
    }

private:
    QString m_nome;
    bool m_iniciado = false;
    int m_linhas = 0;
};

namespace {

// Writes `linha` as ISO-8859-1 at `destino` (room for its size) when every character is one the
// validator reads as text; false otherwise. Every line of the file goes through here.
bool latin1Em(char *destino, QStringView linha)
{
    return copiaTextoValido(destino, linha.utf16(), linha.size());
}

// Appends `linha` as latin1Em writes it; false, with nothing appended, when it cannot.
bool acrescentaLatin1(QByteArray &bytes, QStringView linha)
{
    const qsizetype inicio = bytes.size();
    bytes.resize(inicio + linha.size());
    if (latin1Em(bytes.data() + inicio, linha))
        return true;
    bytes.truncate(inicio);
    return false;
}

} // namespace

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

void TDAZuTXTClass::SetCurMascara(const QString &value)
{
    m_curMascara = value;
    m_curMascaraDecimais = decimaisMascara(value);
}

void TDAZuTXTClass::acrescentaPendente(QStringView linha)
{
    if (!acrescentaLatin1(m_pendentes, linha)) {
        const QString original = linha.toString();
        QString simples = base::toPlainText(original, base::PlainCharset::Latin1);
        m_pendentes += simples.toLatin1();
        m_convertidas.push_back({m_qtdPendentes, original, std::move(simples)});
    }
    m_pendentes += "\r\n";
    ++m_qtdPendentes;
}

int TDAZuTXTClass::Add(const QString &AString, bool AddDelimiter)
{
    return adiciona(AString, AddDelimiter);
}

int TDAZuTXTClass::Add(const TLinha &ALinha, bool AddDelimiter)
{
    return adiciona(ALinha.texto(), AddDelimiter);
}

// The line is encoded once, straight into the pending bytes.
int TDAZuTXTClass::adiciona(QStringView linhaDada, bool AddDelimiter)
{
    LinhaMontada(linhaDada);
    const QStringView texto = m_trimString ? linhaDada.trimmed() : linhaDada;
    if (texto.isEmpty())
        return -1;
    const int index = m_qtdPendentes;
    const QStringView delimitador = AddDelimiter ? QStringView(m_delimitador) : QStringView();
    const qsizetype antes = m_pendentes.size();
    m_pendentes.resize(antes + texto.size() + delimitador.size() + 2);
    char *destino = m_pendentes.data() + antes;
    if (latin1Em(destino, texto) && latin1Em(destino + texto.size(), delimitador)) {
        destino += texto.size() + delimitador.size();
        destino[0] = '\r';
        destino[1] = '\n';
        ++m_qtdPendentes;
    } else {
        // Rare: the line is reported whole, delimiter included, when it is written.
        m_pendentes.truncate(antes);
        QString linha = texto.toString();
        linha += delimitador;
        acrescentaPendente(linha);
    }
    LinhaAdicionada(texto);
    if (m_linhasBuffer > 0 && m_qtdPendentes >= m_linhasBuffer)
        WriteBuffer();
    return index;
}

QStringList TDAZuTXTClass::Conteudo() const
{
    QStringList linhas;
    linhas.reserve(m_qtdPendentes);
    auto convertida = m_convertidas.begin();
    qsizetype inicio = 0;
    for (int i = 0; i < m_qtdPendentes; ++i) {
        const qsizetype fim = m_pendentes.indexOf("\r\n", inicio);
        if (convertida != m_convertidas.end() && convertida->indice == i)
            linhas.append((convertida++)->original);
        else
            linhas.append(QString::fromLatin1(m_pendentes.constData() + inicio, fim - inicio));
        inicio = fim + 2;
    }
    return linhas;
}

void TDAZuTXTClass::LimpaConteudo()
{
    m_pendentes.clear();
    m_qtdPendentes = 0;
    m_convertidas.clear();
}

// The pending bytes are kept until the file has them: a failed write loses nothing.
void TDAZuTXTClass::WriteBuffer()
{
    if (m_arquivo->nome().isEmpty())
        throw EDAZuTXTClassErro(QStringLiteral("\"NomeArquivo\" não especificado"));
    for (const LinhaConvertida &c : m_convertidas)
        NotificaErro(QStringLiteral("Linha %1 do arquivo: há caracteres que o ISO-8859-1 não representa, gravados "
                                    "como \"%2\": %3")
                         .arg(m_arquivo->linhas() + c.indice + 1)
                         .arg(c.simples, c.original));
    m_arquivo->grava(m_pendentes, m_qtdPendentes);
    m_pendentes.resize(0); // keeps its capacity: the next pass reuses the buffer
    m_qtdPendentes = 0;
    m_convertidas.clear();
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
    LimpaConteudo();
    if (!texto.isEmpty())
        for (const QStringView linha : QStringView(texto).split(u'\n'))
            acrescentaPendente(linha);
}

void TDAZuTXTClass::Reset()
{
    LimpaConteudo();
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
    // Joined in runs, not character by character: a month of documents may send a message each.
    QString out;
    qsizetype tamanho = Msg.size();
    for (const QString &f : Fmt)
        tamanho += f.size();
    out.reserve(tamanho);
    qsizetype arg = 0, inicio = 0;
    for (qsizetype i = 0; i + 1 < Msg.size(); ++i) {
        if (Msg.at(i) == u'%' && (Msg.at(i + 1) == u's' || Msg.at(i + 1) == u'd')) {
            out += QStringView(Msg).sliced(inicio, i - inicio);
            if (arg < Fmt.size())
                out += Fmt.at(arg);
            ++arg;
            inicio = ++i + 1;
        }
    }
    out += QStringView(Msg).sliced(inicio);
    return out;
}

} // namespace sped
