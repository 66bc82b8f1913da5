// The A4 DANFE: page plan and the items table continued over the pages.
#include "documents/print/DAZuNFeDANFeRL.h"

#include "documents/dfe/Conversao.h"
#include "documents/print/DANFeMontagem.h"
#include "documents/print/Formatos.h"

using namespace dfe;

namespace docprint {

using namespace docfiscal;

// Lays out the A4 document, carrying items and additional text over as many sheets as they need.
// DANFeMontagem's constructor settles page, columns and the height of the additional-data block;
// desenhar then measures the fixed blocks, splits items and text into sheets, and only afterwards
// draws. Block methods take a top position and return the next free one, which is how they chain.
// Measuring and drawing must agree, so both go through the same methods, fonts and widths.
std::shared_ptr<const report::PreparedReport> TDAZuNFeDANFeRL::Paginas(const TNFe &nfe)
{
    Desenho d(QStringLiteral("DANFE %1").arg(ChaveNFe(nfe)));
    DANFeMontagem(d, nfe, *this).desenhar();
    return d.pronto();
}

namespace {

constexpr double kAlturaLinha = 7;   // a row of labelled fields
constexpr double kAlturaTitulo = 3.2; // a block's title
// Used by alturaItem to measure and by item to draw; a different font in one of them would make
// rows outgrow their space.
const Fonte kFonteItem = fonte(5.5);
// Added to the text's height to size the block, and taken off a block's height to find the room
// for text.
constexpr double kMolduraAdicionais = 6.5;
constexpr double kAlturaMaximaAdicionais = 70;

} // namespace

DANFeMontagem::DANFeMontagem(Desenho &d, const TNFe &nfe, const TDAZuNFeDANFeRL &cfg)
    : m_d(d), m_nfe(nfe), m_cfg(cfg), m_chave(ChaveNFe(nfe))
{
    // Comes first because m_largura and m_base below are derived from the page size.
    if (cfg.TipoDANFE == tiPaisagem)
        std::swap(m_larguraPagina, m_alturaPagina);
    m_x0 = cfg.MargemEsquerda;
    m_largura = m_larguraPagina - cfg.MargemEsquerda - cfg.MargemDireita;
    // Scale against a 200 mm design: a 210 mm page with 5 mm side margins gives 1, a 297 mm one
    // gives 1.435.
    m_k = m_largura / 200.0;
    m_base = m_alturaPagina - cfg.MargemInferior;
    m_simples = nfe.Emit.CRT != crtRegimeNormal;
    m_colunaDesconto = cfg.ImprimeDescAcrescItem == idaiSempre;
    // One item with a discount is enough to give the whole table the column; idaiNunca leaves it
    // out.
    if (cfg.ImprimeDescAcrescItem == idaiComValor) {
        for (int i = 0; i < nfe.Det.Count(); ++i)
            m_colunaDesconto = m_colunaDesconto || !nfe.Det[i].Prod.vDesc.isZero();
    }
    // Needs m_simples, m_colunaDesconto and the page width already set. The block height below is
    // clamped: 10 mm of text gives 16.5, raised to 22, and 80 mm gives 86.5, cut to 70, with the
    // rest left to dividirAdicionais.
    montarColunas();
    // Title, caption and padding around the text of the additional-data block.
    m_alturaAdicionais = std::clamp(m_d.alturaTexto(textoAdicional(), larguraAdicionais(), fonte(6)) + kMolduraAdicionais,
                                    22.0, kAlturaMaximaAdicionais);
}

void DANFeMontagem::desenhar()
{
    // The fixed blocks of the first page are measured on a scratch drawing, so that the items'
    // room is known before any page is drawn and every page can say "Folha n/m".
    Desenho rascunho(QString{});
    rascunho.novaPagina(m_larguraPagina, m_alturaPagina);
    // A second montage with the same document and settings, so that its blocks take the same
    // height as the real ones.
    DANFeMontagem medida(rascunho, m_nfe, m_cfg);
    double y = medida.canhoto(m_cfg.MargemSuperior);
    // The sheet count is not known yet, so 1 and 1 stand in; the header's height must not depend
    // on these numbers.
    y = medida.cabecalho(y, 1, 1);
    y = medida.cabecalhoItens(medida.transporte(medida.impostos(medida.fatura(medida.destinatario(y)))));
    // Where the first page's items end. With m_base at 292, a block of 22 and an ISSQN row of
    // 10.2, that is 292 - 4 - 22 - 10.2 = 255.8.
    const double fimPrimeira = m_base - 4 - m_alturaAdicionais - (temISSQN() ? kAlturaTitulo + kAlturaLinha : 0);
    const double topoOutras = medida.cabecalhoItens(medida.cabecalho(m_cfg.MargemSuperior, 1, 1));
    const std::vector<int> inicio = paginarItens(fimPrimeira - y, m_base - 4 - topoOutras);
    // Measured without the items heading, as the continuation sheets carry only text.
    m_adicionais = dividirAdicionais(medida.cabecalho(m_cfg.MargemSuperior, 1, 1));
    // inicio has one entry more than there are sheets: {0, 12, 30} means two. The first part of
    // the text shares sheet 1, so three parts add two sheets, four in all.
    const int folhasItens = int(inicio.size()) - 1;
    const int folhas = folhasItens + int(m_adicionais.size()) - 1;

    for (int folha = 1; folha <= folhasItens; ++folha) {
        m_d.novaPagina(m_larguraPagina, m_alturaPagina);
        double topo = folha == 1 ? canhoto(m_cfg.MargemSuperior) : m_cfg.MargemSuperior;
        topo = cabecalho(topo, folha, folhas);
        if (folha == 1)
            topo = transporte(impostos(fatura(destinatario(topo))));
        topo = cabecalhoItens(topo);
        const double fim = folha == 1 ? fimPrimeira : m_base - 4;
        marcas(topo, fim);
        double linha = topo;
        // The end is exclusive: with {0, 12, 30}, sheet 2 prints items 12 to 29.
        for (int i = inicio[size_t(folha - 1)]; i < inicio[size_t(folha)]; ++i)
            linha = item(linha, m_nfe.Det[i]);
        // Drawn down to fim and not to the last item, so a short list still gets a full-height
        // table.
        grade(topo, fim);
        if (folha == 1) {
            const double yAdic = issqn(fim);
            dadosAdicionais(yAdic, m_alturaAdicionais);
        }
        rodape();
    }
    // Part 0 belongs to the first sheet; after two item sheets, part 1 goes on sheet 3.
    for (int i = 1; i < m_adicionais.size(); ++i)
        continuacaoAdicionais(folhasItens + i, folhas, m_adicionais[i]);
}

QStringList DANFeMontagem::dividirAdicionais(double topoContinuacao) const
{
    // Split at spaces only: line breaks stay inside the pieces, and joining with spaces restores
    // each part as it was.
    const QStringList palavras = textoAdicional().split(u' ');
    QStringList partes;
    double altura = kAlturaMaximaAdicionais - kMolduraAdicionais;
    int inicio = 0;
    // Even an empty text gives one part, which keeps desenhar's size() - 1 from going below zero.
    while (inicio < palavras.size() || partes.isEmpty()) {
        // The most words that fit, found by halving; at least one, so that the text always advances.
        int cabem = 1, naoCabem = int(palavras.size()) - inicio + 1;
        // naoCabem is a count that is too tall or one past the words left. With five words left
        // and room for three, the pair goes (1, 6), (3, 6), (3, 4) and stops at three.
        while (naoCabem - cabem > 1) {
            const int meio = (cabem + naoCabem) / 2;
            const QString parte = palavras.mid(inicio, meio).join(u' ');
            (m_d.alturaTexto(parte, larguraAdicionais(), fonte(6)) <= altura ? cabem : naoCabem) = meio;
        }
        partes << palavras.mid(inicio, cabem).join(u' ');
        inicio += cabem;
        // Later parts have a whole sheet below the header instead of the first page's block.
        altura = m_base - 4 - topoContinuacao - kMolduraAdicionais;
    }
    return partes;
}

std::vector<int> DANFeMontagem::paginarItens(double livrePrimeira, double livreOutras) const
{
    std::vector<int> inicio{0};
    double livre = livrePrimeira;
    for (int i = 0; i < m_nfe.Det.Count(); ++i) {
        const double altura = alturaItem(m_nfe.Det[i]);
        // An item taller than a whole page still goes on a page of its own rather than looping.
        if (altura > livre && i > inicio.back()) {
            inicio.push_back(i);
            livre = livreOutras;
        }
        // Subtracted after a possible page change, so the item is charged to the page it is
        // printed on.
        livre -= altura;
    }
    // Closing entry that gives the last sheet its end. Without items the result is {0, 0}: one
    // sheet with an empty table.
    inicio.push_back(m_nfe.Det.Count());
    return inicio;
}

void DANFeMontagem::montarColunas()
{
    const int e = Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap;
    const int c = Qt::AlignHCenter | Qt::AlignTop;
    const int r = Qt::AlignRight | Qt::AlignTop;
    // The order must match celulas, and the description must stay at index 1, where its width is
    // filled in and alturaItem reads it.
    m_colunas = {{QStringLiteral("CÓDIGO"), 14, e},
                 {QStringLiteral("DESCRIÇÃO DO PRODUTO / SERVIÇO"), 0, e},
                 {QStringLiteral("NCM/SH"), 11, c},
                 {m_simples ? QStringLiteral("O/CSOSN") : QStringLiteral("O/CST"), 8, c},
                 {QStringLiteral("CFOP"), 7, c},
                 {QStringLiteral("UN"), 7, c},
                 {QStringLiteral("QUANT."), 13, r},
                 {QStringLiteral("VALOR UNIT."), 14, r},
                 {QStringLiteral("VALOR TOTAL"), 14, r}};
    if (m_colunaDesconto)
        m_colunas.push_back({QStringLiteral("VALOR DESC."), 12, r});
    m_colunas.insert(m_colunas.end(), {{QStringLiteral("B.CÁLC. ICMS"), 13, r},
                                       {QStringLiteral("VALOR ICMS"), 12, r},
                                       {QStringLiteral("VALOR IPI"), 11, r},
                                       {QStringLiteral("ALÍQ. ICMS"), 8, r},
                                       {QStringLiteral("ALÍQ. IPI"), 8, r}});
    double fixas = 0;
    for (const Coluna &col : m_colunas)
        fixas += col.largura;
    // The description gets what the others leave of 200: they add up to 140, so 60, or 48 with the
    // discount column. Its own width is still 0 in the sum.
    m_colunas[1].largura = 200 - fixas;
    for (Coluna &col : m_colunas)
        col.largura = w(col.largura);
}

QString DANFeMontagem::descricao(const TDetCollectionItem &det) const
{
    QString texto = det.Prod.xProd;
    if (!det.infAdProd.trimmed().isEmpty())
        texto += u'\n' + det.infAdProd.trimmed();
    return texto;
}

QStringList DANFeMontagem::celulas(const TDetCollectionItem &det) const
{
    const TProd &p = det.Prod;
    const TICMS &icms = det.Imposto.ICMS;
    // A cEAN that does not start with a digit, such as "SEM GTIN", falls back to the product code.
    const bool usaEan = m_cfg.ImprimeCodigoEan && !p.cEAN.isEmpty() && p.cEAN.at(0).isDigit();
    const QString situacao = OrigemMercadoriaToStr(icms.orig) +
                             (m_simples ? CSOSNIcmsToStr(icms.CSOSN) : CSTIcmsToStr(icms.CST));
    // One cell per entry of m_colunas, in the same order; item indexes this list by column, so a
    // missing cell would be read past the end.
    QStringList c{usaEan ? p.cEAN : p.cProd,
                  descricao(det),
                  p.NCM,
                  situacao,
                  p.CFOP,
                  p.uCom,
                  quantidade(p.qCom.toDouble(), m_cfg.MascaraqCom, 4),
                  quantidade(p.vUnCom, m_cfg.MascaravUnCom, 10),
                  valor(p.vProd)};
    if (m_colunaDesconto)
        c << valor(p.vDesc);
    c << valor(icms.vBC) << valor(icms.vICMS) << valor(det.Imposto.IPI.vIPI) << valor(icms.pICMS)
      << valor(det.Imposto.IPI.pIPI);
    return c;
}

double DANFeMontagem::alturaItem(const TDetCollectionItem &det) const
{
    // The 1 mm taken off is the side padding item leaves when drawing. Only code and description
    // wrap, so only they can make a row taller.
    const double descricaoAltura = m_d.alturaTexto(descricao(det), m_colunas[1].largura - 1, kFonteItem);
    const double codigoAltura = m_d.alturaTexto(celulas(det).first(), m_colunas[0].largura - 1, kFonteItem);
    // A row is at least 3.2 mm high; a description of 4.6 mm gives 5.4.
    return std::max({descricaoAltura, codigoAltura, 2.4}) + 0.8;
}

double DANFeMontagem::item(double y, const TDetCollectionItem &det)
{
    const QStringList c = celulas(det);
    const double altura = alturaItem(det);
    double cx = m_x0;
    for (size_t i = 0; i < m_colunas.size(); ++i) {
        m_d.texto(QRectF(cx + 0.5, y + 0.4, m_colunas[i].largura - 1, altura - 0.4), c[int(i)], kFonteItem,
                  m_colunas[i].alinhamento);
        cx += m_colunas[i].largura;
    }
    m_d.linha(QPointF(m_x0, y + altura), QPointF(m_x0 + m_largura, y + altura), 0.3, Qt::DotLine);
    return y + altura;
}

double DANFeMontagem::cabecalhoItens(double y)
{
    y = titulo(y, QStringLiteral("DADOS DOS PRODUTOS / SERVIÇOS"));
    double cx = m_x0;
    for (const Coluna &col : m_colunas) {
        m_d.caixa(QRectF(cx, y, col.largura, 5));
        m_d.texto(QRectF(cx + 0.3, y + 0.4, col.largura - 0.6, 4.4), col.legenda, fonte(5, true), kCentro);
        cx += col.largura;
    }
    return y + 5;
}

void DANFeMontagem::grade(double topo, double base)
{
    m_d.caixa(QRectF(m_x0, topo, m_largura, base - topo), 0.8);
    double cx = m_x0;
    // Stops before the last column, whose right edge is already the box: 14 columns need 13 lines.
    for (size_t i = 0; i + 1 < m_colunas.size(); ++i) {
        cx += m_colunas[i].largura;
        m_d.linha(QPointF(cx, topo), QPointF(cx, base), 0.5);
    }
}

} // namespace docprint
