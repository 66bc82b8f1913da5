// The drawing of one DAMDFE in portrait on the sheets of FolhasTransporte: heading with the key,
// its Code 128, the protocol and the QR code; the road modal's totals, vehicles and drivers; the
// route and municipalities; insurance; observations; and with deRelacaoDFe the documents carried,
// continued over as many sheets as they need.
#pragma once

#include "documents/mdfe/component/DAMDFeMDFe.h"
#include "documents/print/FolhasTransporte.h"

namespace docprint {

class DAMDFeMontagem {
public:
    DAMDFeMontagem(Desenho &d, const mdfe::TMDFe &mdfe, const mdfe::TDAZuMDFeDAMDFeClass &cfg,
                   const TDAZuDFeReport &saida);

    void desenhar();

private:
    double cabecalho(double y, int folha, int folhas);
    double totais(double y);
    double veiculos(double y);
    double percurso(double y);
    double seguro(double y);
    double observacoes(double y);
    void marcas(double topo, double fundo);
    std::vector<LinhaDocumento> documentos() const;

    Desenho &m_d;
    const mdfe::TMDFe &m_mdfe;
    const mdfe::TDAZuMDFeDAMDFeClass &m_cfg;
    FolhasTransporte m_f;
    QString m_chave;
};

} // namespace docprint
