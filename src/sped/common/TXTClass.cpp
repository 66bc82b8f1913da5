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

// Writes `n` characters of `origem` at `destino` as their ISO-8859-1 bytes; false, with nothing
// written, when one is outside it.
bool copiaLatin1(char *destino, const char16_t *origem, qsizetype n)
{
    for (qsizetype i = 0; i < n; ++i)
        if (origem[i] > 0xFF)
            return false;
    std::copy(origem, origem + n, destino);
    return true;
}

// The line's blanks as QStringView::trimmed takes them, among the bytes of file text.
bool ehBranco(char c)
{
    return c == ' ' || static_cast<unsigned char>(c) == 0xA0;
}

} // namespace

QString TCampo::toString() const
{
    const QLatin1StringView bytes(dados(), m_n);
    return m_fora && !m_fora->prefixo.isNull() ? m_fora->prefixo + bytes : QString(bytes);
}

void TCampo::copiaTexto(QChar *&saida) const
{
    if (m_fora && !m_fora->prefixo.isNull())
        QConcatenable<QString>::appendTo(m_fora->prefixo, saida);
    QConcatenable<QLatin1StringView>::appendTo(QLatin1StringView(dados(), m_n), saida);
}

void TCampo::defineTexto(QString prefixo)
{
    if (!m_fora)
        m_fora = std::make_unique<Fora>();
    m_fora->prefixo = std::move(prefixo);
    m_texto = true;
}

char *TCampo::reservaLonga(qsizetype n)
{
    if (!m_fora)
        m_fora = std::make_unique<Fora>();
    if (n <= kEmLinha && m_fora->longa.isNull())
        return m_curto;
    m_fora->longa.resize(n);
    return m_fora->longa.data();
}

void TLinha::acrescenta(QStringView s)
{
    if (s.isEmpty())
        return; // a null text has no data to copy from, not even nothing
    if (!m_texto.isNull()) {
        m_texto += s;
        return;
    }
    if (m_n + s.size() > m_capacidade)
        cresce(s.size());
    if (!copiaTextoValido(m_dados + m_n, s.utf16(), s.size()))
        passaATexto(s);
    else
        m_n += s.size();
}

void TLinha::acrescenta(const TLinha &outra)
{
    if (const char *b = outra.bytes())
        acrescentaBytes(b, outra.tamanho());
    else
        acrescenta(QStringView(outra.m_texto));
}

void TLinha::acrescentaLongo(const TCampo &c)
{
    if (const char *b = c.bytes())
        acrescentaBytes(b, c.tamanho());
    else
        acrescenta(QStringView(c.toString()));
}

void TLinha::acrescentaBytes(const char *origem, qsizetype n)
{
    if (!m_texto.isNull()) {
        m_texto += QLatin1StringView(origem, n);
        return;
    }
    // A block's room past the end, so that the next short field is one block move.
    if (m_n + n + TCampo::kBloco > m_capacidade)
        cresce(n + TCampo::kBloco);
    std::memcpy(m_dados + m_n, origem, size_t(n));
    m_n += n;
}

void TLinha::passaATexto(QStringView s)
{
    m_texto = QString::fromLatin1(m_dados, m_n);
    m_texto += s;
}

void TLinha::cresce(qsizetype mais)
{
    m_capacidade = std::max(m_capacidade * 2, m_n + mais);
    auto maior = std::make_unique<char[]>(size_t(m_capacidade));
    std::memcpy(maior.get(), m_dados, size_t(m_n));
    m_fora = std::move(maior);
    m_dados = m_fora.get();
}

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

void TDAZuTXTClass::SetDelimitador(const QString &value)
{
    m_delimitador = value;
    // Kept as the file's bytes: every field starts with it.
    const QStringView texto(value);
    m_delimitadorLatin1 = QByteArray(texto.size(), Qt::Uninitialized);
    m_delimitadorTexto = copiaTextoValido(m_delimitadorLatin1.data(), texto.utf16(), texto.size());
    if (!m_delimitadorTexto && !copiaLatin1(m_delimitadorLatin1.data(), texto.utf16(), texto.size()))
        m_delimitadorLatin1.clear();
    m_delimitadorUnico = m_delimitadorTexto && value.size() == 1;
    ajustaMoeda();
}

void TDAZuTXTClass::SetDecimalSeparator(QChar value)
{
    m_format.decimalSeparator = value;
    ajustaMoeda();
}

void TDAZuTXTClass::ajustaMoeda()
{
    const char16_t separador = m_format.decimalSeparator.unicode();
    m_separadorAscii = separador < 0x80;
    m_moedaDecimais = m_separadorAscii ? m_curMascaraDecimais : -1;
    m_zeroPronto = m_delimitadorUnico && ehTextoLatin1(separador);
    if (m_zeroPronto) {
        std::memset(m_campoZero, '0', sizeof m_campoZero);
        m_campoZero[0] = m_delimitadorLatin1.front();
        m_campoZero[2] = char(separador);
    }
}

char *TDAZuTXTClass::abreCampoGeral(TCampo &campo, qsizetype resto) const
{
    if (m_delimitadorLatin1.size() != m_delimitador.size()) {
        // Characters outside ISO-8859-1: the field starts with them as text.
        campo.defineTexto(m_delimitador);
        return campo.reserva(resto);
    }
    char *p = campo.reserva(m_delimitadorLatin1.size() + resto);
    std::memcpy(p, m_delimitadorLatin1.constData(), size_t(m_delimitadorLatin1.size()));
    if (!m_delimitadorTexto)
        campo.naoTexto();
    return p + m_delimitadorLatin1.size();
}

void TDAZuTXTClass::SetCurMascara(const QString &value)
{
    m_curMascara = value;
    m_curMascaraDecimais = decimaisMascara(value);
    ajustaMoeda();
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
    const char *bytes = ALinha.bytes();
    if (!bytes || (AddDelimiter && !m_delimitadorTexto))
        return adiciona(ALinha.toString(), AddDelimiter);
    const qsizetype antes = m_pendentes.size();
    const qsizetype n = ALinha.tamanho();
    m_pendentes.resize(antes + n + m_delimitadorLatin1.size() + 2);
    std::memcpy(m_pendentes.data() + antes, bytes, size_t(n));
    return adicionaBytes(antes, n, AddDelimiter);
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

int TDAZuTXTClass::adicionaBytes(qsizetype antes, qsizetype n, bool AddDelimiter)
{
    LinhaMontada(QLatin1StringView(m_pendentes.constData() + antes, n));
    char *inicio = m_pendentes.data() + antes;
    qsizetype primeiro = 0, fim = n;
    if (m_trimString) {
        while (primeiro < fim && ehBranco(inicio[primeiro]))
            ++primeiro;
        while (fim > primeiro && ehBranco(inicio[fim - 1]))
            --fim;
        if (primeiro == fim) {
            m_pendentes.resize(antes);
            return -1;
        }
        if (primeiro > 0)
            std::memmove(inicio, inicio + primeiro, size_t(fim - primeiro));
    }
    const qsizetype tamanho = fim - primeiro;
    char *p = inicio + tamanho;
    if (AddDelimiter) {
        std::memcpy(p, m_delimitadorLatin1.constData(), size_t(m_delimitadorLatin1.size()));
        p += m_delimitadorLatin1.size();
    }
    p[0] = '\r';
    p[1] = '\n';
    m_pendentes.resize(p + 2 - m_pendentes.constData());
    const int index = m_qtdPendentes++;
    LinhaAdicionada(QLatin1StringView(m_pendentes.constData() + antes, tamanho));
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
