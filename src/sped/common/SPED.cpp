// Counting of the lines a SPED block writes and the line callbacks around them.
#include "sped/common/SPED.h"

#include <algorithm>
#include <type_traits>
#include <utility>

namespace sped {

void TDAZuSPED::LimpaRegistros()
{
    DescartaRegistros();
    LimpaConteudo();
    ZeraContagem();
    AlocaRegistros();
}

void TDAZuSPED::ZeraContagem()
{
    m_linhas = 0;
    m_porRegistro.clear();
    m_ultimo = 0;
    m_ordem.clear();
    m_avisos.clear();
}

namespace {

// The register code: the text between the first two delimiters of a line (its bytes or its text).
template <typename Vista>
Vista codigoDaLinha(Vista linha, const QString &d)
{
    // The usual one-character delimiter at the start: the code runs to the next one.
    if (d.size() == 1 && !linha.isEmpty() && QChar(linha.front()) == d.front()) {
        qsizetype fim = 1;
        while (fim < linha.size() && QChar(linha[fim]) != d.front())
            ++fim;
        return linha.sliced(1, fim - 1);
    }
    const qsizetype inicio = (!d.isEmpty() && linha.startsWith(d)) ? d.size() : 0;
    const qsizetype fim = d.isEmpty() ? -1 : linha.indexOf(d, inicio);
    return linha.mid(inicio, fim < 0 ? -1 : fim - inicio);
}

// The line as the hooks see it: bytes of file text or text (never UTF-8 here, taken as text).
template <typename Funcao>
void comVista(QAnyStringView linha, Funcao &&funcao)
{
    linha.visit([&](auto vista) {
        if constexpr (std::is_same_v<decltype(vista), QUtf8StringView>)
            funcao(QStringView(vista.toString()));
        else
            funcao(vista);
    });
}

} // namespace

void TDAZuSPED::LinhaMontada(QAnyStringView linha)
{
    if (m_avisos.isEmpty())
        return;
    QString codigo;
    comVista(linha, [&](auto vista) { codigo = codigoDaLinha(vista.trimmed(), Delimitador()).toString(); });
    const QStringList avisos = std::exchange(m_avisos, {});
    for (const QString &aviso : avisos)
        NotificaErro(QStringLiteral("(%1) %2").arg(codigo, aviso));
}

int TDAZuSPED::Contagem(const QString &registro) const
{
    for (const Contador &c : m_porRegistro)
        if (c.codigo == registro)
            return c.linhas;
    return 0;
}

void TDAZuSPED::LinhaAdicionada(QAnyStringView linha)
{
    ++m_linhas;
    comVista(linha, [&](auto vista) { conta(codigoDaLinha(vista, Delimitador())); });
}

template <typename Vista>
void TDAZuSPED::conta(Vista codigo)
{
    const size_t total = m_porRegistro.size();
    for (size_t i = 0; i < total; ++i) {
        const size_t j = (m_ultimo + i) % total;
        if (m_porRegistro[j].mesmo(codigo)) {
            ++m_porRegistro[j].linhas;
            m_ultimo = j;
            return;
        }
    }
    m_ultimo = total;
    m_porRegistro.push_back(Contador(codigo.toString()));
    m_ordem.append(m_porRegistro.back().codigo);
}

TDAZuSPED::Contador::Contador(QString c) : codigo(std::move(c))
{
    latin1 = std::all_of(codigo.cbegin(), codigo.cend(), [](QChar ch) { return ch.unicode() <= 0xFF; });
    if (latin1)
        bytes = codigo.toLatin1();
}

void TDAZuSPED::EscreveEvento(const TWriteRegistroEvent &evento)
{
    if (!evento)
        return;
    QString linha;
    evento(linha);
    if (!linha.isEmpty())
        Add(linha);
}

void TDAZuSPED::AddRegistro(QString linha, const TWriteRegistroEvent &evento)
{
    if (evento)
        evento(linha);
    Add(linha);
}

void TDAZuSPED::AddRegistro(const TLinha &linha, const TWriteRegistroEvent &evento)
{
    if (evento)
        AddRegistro(linha.toString(), evento);
    else
        Add(linha);
}

} // namespace sped
