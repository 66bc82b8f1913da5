// The drawing of one DACTE in portrait: the road CT-e's or the CT-e OS's blocks in the order of
// the DACTE manual, on the sheets of FolhasTransporte, its carried documents continued over as
// many sheets as they need.
#pragma once

#include "documents/cte/component/DACTECTe.h"
#include "documents/print/FolhasTransporte.h"

namespace docprint {

class DACTeMontagem {
public:
    DACTeMontagem(Desenho &d, const cte::TCTe &cte, const cte::TDAZuCTeDACTEClass &cfg, const TDAZuDFeReport &saida);

    void desenhar();

private:
    bool os() const { return m_cte.ide.modelo == 67; }
    // Blocks; each takes the top in mm and returns the top of what follows.
    double canhoto(double y);
    double cabecalho(double y, int folha, int folhas);
    double prestacao(double y);
    double partes(double y);
    double tomador(double y);
    double servicoOS(double y);
    double carga(double y);
    double valores(double y);
    double icms(double y);
    double observacoes(double y);
    double modal(double y);
    double seguro(double y);
    void marcas(double topo, double fundo);
    // The height the blocks below the document list take on the first sheet.
    double alturaAbaixoDaLista() const;

    std::vector<LinhaDocumento> documentos() const;
    QString observacao() const;

    Desenho &m_d;
    const cte::TCTe &m_cte;
    const cte::TDAZuCTeDACTEClass &m_cfg;
    FolhasTransporte m_f;
    QString m_chave;
};

} // namespace docprint
