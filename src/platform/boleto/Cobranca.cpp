// The component's titles, barcode, remittance and return: each bank's rules applied to the list.
#include "platform/boleto/Cobranca.h"

#include "platform/base/Clock.h"
#include "platform/base/Error.h"
#include "platform/base/Paths.h"
#include "platform/boleto/Banco.h"
#include "platform/boleto/Cnab240.h"
#include "platform/boleto/Febraban.h"
#include "platform/boleto/Registro.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace boleto {

Titulo &Cobranca::CriarTituloNaLista()
{
    // The reference points into the vector. Adding another title may move the elements, so fill
    // this one before creating the next.
    m_titulos.emplace_back();
    return m_titulos.back();
}

const Banco &Cobranca::bancoAtual() const
{
    // Looked up anew on each call, so a changed TipoCobranca counts from the next call on.
    return bancoPara(m_banco.TipoCobranca);
}

int Cobranca::numeroBanco() const
{
    return bancoAtual().numero();
}

QString Cobranca::MontarCodigoBarras(const Titulo &t) const
{
    const Banco &b = bancoAtual();
    // The bank supplies only its free field; number, due date and value are put around it by the
    // shared routine.
    return montarCodigoBarras(b.numero(), t.Vencimento, t.ValorDocumento, b.campoLivre(t, m_cedente));
}

QString Cobranca::MontarLinhaDigitavel(const Titulo &t) const
{
    // Derived from the barcode rather than from the title, so the printed line and the bars carry
    // the same data.
    return formatarLinhaDigitavel(linhaDigitavel(MontarCodigoBarras(t)));
}

QString Cobranca::MontarCampoNossoNumero(const Titulo &t) const
{
    return bancoAtual().nossoNumeroImpresso(t, m_cedente);
}

QString Cobranca::MontarCampoCodigoCedente() const
{
    return bancoAtual().agenciaCodigoImpresso(m_cedente);
}

namespace {

// What every bank refuses, checked before a line is written so the message names the title.
void confereTitulo(const Titulo &t, size_t indice)
{
    // A title without a document number is named by its place in the list, counted from 1: index 0
    // becomes "Título 1".
    const QString nome = t.NumeroDocumento.trimmed().isEmpty() ? QString::number(indice + 1) : t.NumeroDocumento.trimmed();
    auto erro = [&nome](const QString &texto) { return base::Error(QStringLiteral("Título %1: %2").arg(nome, texto)); };
    if (!t.Vencimento.isValid())
        throw erro(QStringLiteral("data de vencimento não informada."));
    if (t.ValorDocumento <= base::Currency(0))
        throw erro(QStringLiteral("valor do documento deve ser maior que zero."));
    if (t.Sacado.NomeSacado.trimmed().isEmpty())
        throw erro(QStringLiteral("nome do pagador não informado."));
    // Counted after caracteresInscricao has reduced the text: 11 characters for a CPF, 14 for a
    // CNPJ, anything else is refused.
    const qsizetype doc = caracteresInscricao(t.Sacado.CNPJCPF).size();
    if (doc != 11 && doc != 14)
        throw erro(QStringLiteral("CPF/CNPJ do pagador inválido: \"%1\".").arg(t.Sacado.CNPJCPF));
}

} // namespace

QStringList Cobranca::linhasRemessa(int numeroRemessa, const QDateTime &geracao) const
{
    const Banco &b = bancoAtual();
    if (m_titulos.empty())
        throw base::Error(QStringLiteral("Nenhum título na lista para gerar a remessa."));
    // The whole list is checked before any layout code runs, so the first bad title stops the
    // remittance with no line produced.
    for (size_t i = 0; i < m_titulos.size(); ++i)
        confereTitulo(m_titulos[i], i);
    // A null cnab400() means the bank has no 400 layout. That layout receives only the date of
    // `geracao`, while the 240 header also carries the time.
    if (LayoutRemessa == boleto::LayoutRemessa::c400) {
        if (!b.cnab400())
            throw base::Error(QStringLiteral("Layout CNAB 400 não disponível para o banco %1: use o CNAB 240.")
                                  .arg(nomeTipoCobranca(m_banco.TipoCobranca)));
        return b.cnab400()->remessa(b, m_cedente, m_titulos, numeroRemessa, geracao.date());
    }
    return remessa240(b, m_cedente, m_titulos,
                      Arquivo240{numeroRemessa, geracao, m_banco.LayoutVersaoArquivo, m_banco.LayoutVersaoLote});
}

QString Cobranca::GerarRemessa(int numeroRemessa)
{
    // The clock is read once, so the date in the file's name and the one passed on for its header
    // agree even around midnight.
    const QDateTime agora = base::Clock::now();
    const QStringList linhas = linhasRemessa(numeroRemessa, agora);
    // The folder is not created here; it must exist already.
    if (!QFileInfo(DirArqRemessa).isDir())
        throw base::Error(QStringLiteral("Diretório de remessa não existe: %1").arg(DirArqRemessa));
    // Bank 1 and file 42 give "001_", the day as yyyyMMdd, then "_000042.REM". The same bank, day
    // and number lead to the same name.
    const QString nome = QStringLiteral("%1_%2_%3.REM")
                             .arg(numeroBanco(), 3, 10, QLatin1Char('0'))
                             .arg(agora.date().toString(QStringLiteral("yyyyMMdd")))
                             .arg(numeroRemessa, 6, 10, QLatin1Char('0'));
    const QString caminho = QDir(DirArqRemessa).filePath(nome);
    QByteArray bytes;
    bytes.reserve(linhas.size() * (linhas.first().size() + 2));
    // Latin-1 keeps one byte per character, so a line of 240 positions stays 240 bytes. In UTF-8
    // an "ã" would take two and shift all that follows.
    for (const QString &l : linhas)
        bytes += l.toLatin1() + "\r\n";
    base::writeFileAtomically(caminho, bytes);
    // Set only after the write, so a failed one leaves the previous number in place.
    NumeroArquivo = numeroRemessa;
    return caminho;
}

void Cobranca::LerRetorno()
{
    const QString caminho = QDir(DirArqRetorno).filePath(NomeArqRetorno);
    QFile f(caminho);
    if (!f.open(QIODevice::ReadOnly))
        throw base::Error(QStringLiteral("Arquivo de retorno não encontrado: %1").arg(caminho));
    lerRetorno(f.readAll());
}

void Cobranca::lerRetorno(const QByteArray &conteudo)
{
    const Banco &b = bancoAtual();
    // Latin-1 turns each byte into one character, which keeps the columns in step with the file's
    // bytes.
    QStringList linhas = QString::fromLatin1(conteudo).split(u'\n');
    for (QString &l : linhas) {
        if (l.endsWith(u'\r'))
            l.chop(1);
    }
    // What follows the last line: its line end, and the end-of-file mark some bank programs add.
    while (!linhas.isEmpty() && (linhas.last().isEmpty() || linhas.last() == QLatin1String("\x1A")))
        linhas.removeLast();
    if (linhas.isEmpty())
        throw base::Error(QStringLiteral("Arquivo de retorno vazio."));
    // The first line's length chooses the layout for the whole file.
    const qsizetype tamanho = linhas.first().size();
    if (tamanho != 240 && tamanho != 400)
        throw base::Error(QStringLiteral("Arquivo de retorno inválido: a linha 1 tem %1 posições (esperado 240 ou 400).").arg(tamanho));
    // Fields are cut by position, so every line must have the full length before any is read. A
    // blank line in the middle counts as 0 positions and is refused.
    for (qsizetype i = 0; i < linhas.size(); ++i) {
        if (linhas[i].size() != tamanho)
            throw base::Error(QStringLiteral("Arquivo de retorno inválido: a linha %1 tem %2 posições (esperado %3).")
                                  .arg(i + 1).arg(linhas[i].size()).arg(tamanho));
    }
    // The bank's number is in positions 1 to 3 of a 240 header and 77 to 79 of a 400 one. Text
    // that is no number becomes 0 and so fails the comparison with the configured bank.
    const int bancoArquivo = (tamanho == 240 ? linhas.first().left(3) : linhas.first().mid(76, 3)).toInt();
    if (bancoArquivo != b.numero())
        throw base::Error(QStringLiteral("Arquivo de retorno é do banco %1, não do banco configurado (%2).")
                              .arg(bancoArquivo, 3, 10, QLatin1Char('0')).arg(b.numero(), 3, 10, QLatin1Char('0')));

    // Read into a local list, so an error on the way leaves the component's titles as they were.
    std::vector<Titulo> titulos;
    if (tamanho == 240) {
        Retorno240 leitor(b, m_cedente);
        for (const QString &l : linhas)
            leitor.linha(l, titulos);
        DataArquivo = leitor.dataArquivo();
        NumeroArquivo = leitor.numeroArquivo();
    } else {
        const Cnab400 *layout = b.cnab400();
        if (!layout)
            throw base::Error(QStringLiteral("Layout CNAB 400 não disponível para o banco %1.").arg(nomeTipoCobranca(m_banco.TipoCobranca)));
        layout->retornoHeader(linhas.first(), DataArquivo, NumeroArquivo);
        titulos.reserve(size_t(linhas.size()));
        for (qsizetype i = 1; i < linhas.size(); ++i) {
            Titulo t;
            if (layout->retornoDetalhe(b, linhas[i], t))
                titulos.push_back(std::move(t));
        }
    }
    // Warnings are those of this reading alone. A title with an unknown occurrence stays in the
    // list and is also reported, one line each.
    m_avisos.clear();
    for (Titulo &t : titulos) {
        t.DescricaoMotivoRejeicaoComando = t.MotivoRejeicaoComando;
        if (t.OcorrenciaOriginal.Tipo == TipoOcorrencia::toRetornoOcorrenciaDesconhecida)
            m_avisos << QStringLiteral("Título %1: %2").arg(t.NossoNumero, t.OcorrenciaOriginal.Descricao);
    }
    // Replaces the earlier list, so references to its titles, such as those from
    // CriarTituloNaLista, are no longer valid.
    m_titulos = std::move(titulos);
}

} // namespace boleto
