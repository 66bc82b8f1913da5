// The sheets of the printed transport documents.
#include "documents/print/FolhasTransporte.h"

#include "documents/model/UtilNFe.h"
#include "documents/print/Formatos.h"
#include "platform/base/Clock.h"
#include "platform/report/Barcode.h"

#include <QFileInfo>

#include <algorithm>

namespace docprint {

// Lays out the parts of an A4 sheet: each drawing call takes its place in millimetres and passes
// the shapes and text to the shared Desenho. The margins are turned into left edge, width, top and
// base once, at construction, so a later margin change has no effect, while the logo and foot text
// are read from the settings at each call. Both references must outlive the object. The
// row-drawing methods return the y below what they drew, which a caller passes on to the next one.
// PaginacaoLista works out which rows each sheet's list receives, and the base leaves 4 mm above
// the bottom margin for the foot.
FolhasTransporte::FolhasTransporte(Desenho &d, const TDAZuDFeReport &cfg)
    : m_d(d), m_cfg(cfg), m_x0(cfg.MargemEsquerda), m_largura(210 - cfg.MargemEsquerda - cfg.MargemDireita),
      m_topo(cfg.MargemSuperior), m_base(297 - cfg.MargemInferior - 4)
{
}

void FolhasTransporte::novaFolha()
{
    m_d.novaPagina(210, 297);
}

// The name's height is measured at the width left beside the logo, so a name that wraps pushes the
// address lines down instead of running into them.
void FolhasTransporte::emitente(const QRectF &r, const QString &nome, const QStringList &linhas)
{
    m_d.caixa(r);
    QRectF texto = r.adjusted(1, 1, -1, -1);
    // A missing file and one that QImage cannot decode both end as a null image, and then the text
    // takes the full width of the box.
    const QImage logo = QFileInfo::exists(m_cfg.Logo) ? QImage(m_cfg.Logo) : QImage();
    if (!logo.isNull()) {
        m_d.imagem(QRectF(texto.x(), texto.y(), 22, texto.height()), logo);
        // setLeft keeps the right edge, so the text narrows by the 22 mm logo and a 1 mm gap.
        texto.setLeft(texto.x() + 23);
    }
    const double alturaNome = m_d.alturaTexto(nome, texto.width(), fonte(8.5, true), kCentro);
    m_d.texto(QRectF(texto.x(), texto.y() + 0.5, texto.width(), alturaNome), nome, fonte(8.5, true), kCentro);
    m_d.texto(QRectF(texto.x(), texto.y() + 1.5 + alturaNome, texto.width(), texto.height() - alturaNome - 1.5),
              linhas.join(u'\n'), fonte(6.5), kCentro);
}

// The barcode and key field take a fixed 19.5 mm from the top (12 + 7.5), and the consultation
// text and protocol share the rest equally. The box must therefore be taller than that: one of 35
// mm leaves 15.5, or 7.75 for each.
void FolhasTransporte::chave(const QRectF &r, const QString &chave, const QString &consulta, const QString &protocolo)
{
    m_d.caixa(r);
    // Code 128 of the key in set C; its human text goes into the field below.
    if (auto padrao = report::encodeCode128(chave)) {
        padrao->humanText.clear();
        m_d.barras(QRectF(r.x() + 2, r.y() + 1.2, r.width() - 4, 10), padrao);
    }
    // The offset is fixed, so the key field keeps its place even when no barcode could be encoded.
    double y = r.y() + 12;
    // The key in groups on one line: the type shrinks until it fits the box.
    const QString grupos = docfiscal::FormatarChaveEmGrupos(chave);
    // Half-point steps are exact in binary, so the loop ends at 5 points at the latest; a key
    // still too wide there is printed at that size.
    double pontos = 7.5;
    while (pontos > 5 && m_d.larguraTexto(grupos, fonte(pontos, true)) > r.width() - 2)
        pontos -= 0.5;
    m_d.campo(QRectF(r.x(), y, r.width(), kLinha), QStringLiteral("CHAVE DE ACESSO"), grupos, kCentro, fonte(pontos, true));
    y += kLinha;
    const double restante = r.bottom() - y;
    m_d.texto(QRectF(r.x() + 1, y + 0.5, r.width() - 2, restante / 2), consulta, fonte(6), kCentro);
    m_d.campo(QRectF(r.x(), y + restante / 2, r.width(), restante / 2), QStringLiteral("PROTOCOLO DE AUTORIZAÇÃO DE USO"),
              protocolo, kCentro, fonte(7.5, true));
}

// An empty text leaves just the frame, which keeps the layout of the sheet the same with or
// without a code.
void FolhasTransporte::qrCode(const QRectF &r, const QString &texto)
{
    m_d.caixa(r);
    if (texto.isEmpty())
        return;
    if (auto qr = report::encodeQr(texto)) {
        // The largest square that keeps 1 mm free on the tighter side, centred on the other: a 40
        // x 30 box gives a side of 28, placed 6 from the left and 1 from the top.
        const double lado = std::min(r.width(), r.height()) - 2;
        m_d.barras(QRectF(r.x() + (r.width() - lado) / 2, r.y() + (r.height() - lado) / 2, lado, lado), qr);
    }
}

double FolhasTransporte::titulo(double y, const QString &texto)
{
    // The fill goes first, because drawn later it would cover the frame and the text.
    m_d.preenchimento(QRectF(m_x0, y, m_largura, 3.6), QColor(225, 225, 225));
    m_d.caixa(QRectF(m_x0, y, m_largura, 3.6), 0.8);
    m_d.texto(QRectF(m_x0 + 1, y + 0.3, m_largura - 2, 3.4), texto, fonte(6.5, true), kCentro);
    return y + 3.6;
}

double FolhasTransporte::campos(double y, const QList<std::pair<QString, QString>> &campos, const QList<double> &partes,
                                double altura)
{
    double x = m_x0;
    for (int i = 0; i < campos.size(); ++i) {
        // value() gives 0 for an index without a share, so `partes` needs an entry for each field,
        // and the shares must add up to 1 to fill the width.
        const double largura = partes.value(i) * m_largura;
        m_d.campo(QRectF(x, y, largura, altura), campos[i].first, campos[i].second, kEsquerda, fonte(7));
        x += largura;
    }
    return y + altura;
}

// `altura` is the box alone; with the title band the block takes 3.6 mm more, which a caller must
// count when checking it against base().
double FolhasTransporte::bloco(double y, const QString &legenda, const QString &texto, double altura)
{
    y = titulo(y, legenda);
    m_d.caixa(QRectF(m_x0, y, m_largura, altura));
    m_d.texto(QRectF(m_x0 + 1, y + 0.6, m_largura - 2, altura - 1), texto, fonte(6.5));
    return y + altura;
}

int FolhasTransporte::cabemNaLista(double altura)
{
    // One row's height goes to the captions and 0.5 to the top gap, and a partial row is dropped.
    // For 50 mm, 46.1 / 3.4 gives 13 rows a half, so 26; a height too small for any row gives 0
    // rather than a negative count.
    return std::max(0, int((altura - kLinhaLista - 0.5) / kLinhaLista)) * 2;
}

// The range must lie inside `linhas` and hold no more rows than cabemNaLista(altura), since
// neither is checked here and surplus rows would be placed beyond the right half.
double FolhasTransporte::lista(double y, double altura, const QList<ColunaDocumento> &colunas,
                               const std::vector<LinhaDocumento> &linhas, int ini, int fim)
{
    m_d.caixa(QRectF(m_x0, y, m_largura, altura));
    const double metade = m_largura / 2;
    m_d.linha(QPointF(m_x0 + metade, y), QPointF(m_x0 + metade, y + altura), 0.6);
    const int porMetade = cabemNaLista(altura) / 2;
    for (int lado = 0; lado < 2; ++lado) {
        double x = m_x0 + lado * metade + 0.8;
        for (const ColunaDocumento &c : colunas) {
            const double largura = c.parte * (metade - 1.6);
            m_d.texto(QRectF(x, y + 0.5, largura, kLinhaLista), c.legenda, fonte(5.5, true), c.alinhamento);
            x += largura;
        }
    }
    // The rows run down the left half first, then the right one, as the list is read.
    for (int i = ini; i < fim; ++i) {
        const int n = i - ini;
        // With 13 rows a half, row 12 is the last on the left and row 13 opens the right. The max
        // keeps the division valid when the height holds no row.
        const int lado = n / std::max(porMetade, 1);
        // The 1 skips the caption row.
        const double topo = y + 0.5 + kLinhaLista * (1 + n % std::max(porMetade, 1));
        double x = m_x0 + lado * metade + 0.8;
        for (int c = 0; c < colunas.size(); ++c) {
            const double largura = colunas[c].parte * (metade - 1.6);
            // A row with fewer cells than there are columns prints blanks for the rest, as value()
            // returns an empty string past the end.
            m_d.texto(QRectF(x, topo, largura, kLinhaLista), linhas[size_t(i)].value(c), fonte(6), colunas[c].alinhamento);
            x += largura;
        }
    }
    return y + altura;
}

void FolhasTransporte::marcas(const QList<std::pair<QString, QString>> &textos, double topo, double fundo,
                              const QColor &cor)
{
    // The stack of marks centred in the area.
    double y = topo + std::max(0.0, (fundo - topo - 24.0 * textos.size()) / 2);
    for (const auto &[grande, linha] : textos) {
        m_d.texto(QRectF(m_x0, y, m_largura, 16), grande, fonte(36, true), kCentro, cor);
        if (!linha.isEmpty())
            m_d.texto(QRectF(m_x0, y + 15, m_largura, 6), linha, fonte(11, true), kCentro, cor);
        y += 24;
    }
}

void FolhasTransporte::rodape()
{
    const QString impresso = QStringLiteral("DATA E HORA DA IMPRESSÃO: %1").arg(dataHora(base::Clock::now()));
    const QString texto = m_cfg.TextoRodape().isEmpty() ? impresso : impresso + QStringLiteral("   ") + m_cfg.TextoRodape();
    // Starts below the base and is 3 mm high, so it stays inside the 4 mm strip kept free for it.
    m_d.texto(QRectF(m_x0, m_base + 0.5, m_largura, 3), texto, fonte(5.5), kDireita);
}

int PaginacaoLista::folhas() const
{
    // An empty list still gives one sheet, since the rest of the document has to be printed.
    if (linhas <= primeira)
        return 1;
    const int resto = linhas - primeira;
    // Rounds up: with 10 rows on the first sheet, 26 on the others and 40 in all, 30 remain, (30 +
    // 25) / 26 is 2, and the total is 3 sheets.
    return 1 + (resto + porFolha - 1) / std::max(porFolha, 1);
}

std::pair<int, int> PaginacaoLista::faixa(int folha) const
{
    if (folha <= 1)
        return {0, std::min(linhas, primeira)};
    // Continues that example: sheet 2 holds [10, 36) and sheet 3 [36, 40). Both ends are capped at
    // the row count, so a sheet past the last gets an empty range.
    const int ini = primeira + (folha - 2) * porFolha;
    return {std::min(ini, linhas), std::min(ini + porFolha, linhas)};
}

} // namespace docprint
