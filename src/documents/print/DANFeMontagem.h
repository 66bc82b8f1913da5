// NF-e boxes: the drawing of one A4 DANFE: its blocks, in the order and sizes of the DANFE manual, drawn on
// the pages of a Desenho. Horizontal sizes are those of portrait (200 mm between the margins)
// scaled to the width the page leaves.
#pragma once

#include "documents/model/NFe.h"
#include "documents/print/DAZuNFeDANFeRL.h"
#include "documents/print/Desenho.h"

namespace docprint {

class DANFeMontagem {
public:
    DANFeMontagem(Desenho &d, const docfiscal::TNFe &nfe, const TDAZuNFeDANFeRL &cfg);

    void desenhar();

private:
    // Blocks; each takes the top in mm and returns the top of what follows.
    double canhoto(double y);
    double cabecalho(double y, int folha, int folhas);
    double emitente(double y, double altura);
    double quadroDANFE(double x, double y, double largura, double altura, int folha, int folhas);
    double quadroChave(double x, double y, double largura, double altura);
    double destinatario(double y);
    double fatura(double y);
    double impostos(double y);
    double transporte(double y);
    double cabecalhoItens(double y);
    double issqn(double y);
    double dadosAdicionais(double y, double altura);
    // A sheet of its own for the complementary information that the first one had no room for.
    void continuacaoAdicionais(int folha, int folhas, const QString &texto);
    // The complementary information cut at word boundaries: what fits the first sheet's box, then
    // what fits each continuation sheet.
    QStringList dividirAdicionais(double topoContinuacao) const;
    void marcas(double topo, double base);
    void rodape();
    double titulo(double y, const QString &texto);

    // Items.
    struct Coluna {
        QString legenda;
        double largura;
        int alinhamento;
    };
    void montarColunas();
    QStringList celulas(const docfiscal::TDetCollectionItem &det) const;
    QString descricao(const docfiscal::TDetCollectionItem &det) const;
    double alturaItem(const docfiscal::TDetCollectionItem &det) const;
    double item(double y, const docfiscal::TDetCollectionItem &det);
    void grade(double topo, double base);
    // The pages' item ranges: the first item of each page, and the end.
    std::vector<int> paginarItens(double livrePrimeira, double livreOutras) const;

    // Helpers.
    double x(double mmRetrato) const { return m_x0 + mmRetrato * m_k; }
    double w(double mmRetrato) const { return mmRetrato * m_k; }
    double larguraAdicionais() const { return w(200 * 2 / 3.0) - 1.2; }
    QString textoAdicional() const;
    bool temISSQN() const;

    Desenho &m_d;
    const docfiscal::TNFe &m_nfe;
    const TDAZuNFeDANFeRL &m_cfg;
    QString m_chave;
    double m_larguraPagina = 210, m_alturaPagina = 297;
    double m_x0 = 5, m_largura = 200, m_k = 1;
    double m_base = 292; // the lowest line the blocks may use
    double m_alturaAdicionais = 25;
    QStringList m_adicionais; // the complementary information, first sheet and continuations
    std::vector<Coluna> m_colunas;
    bool m_simples = false;
    bool m_colunaDesconto = false;
};

} // namespace docprint
