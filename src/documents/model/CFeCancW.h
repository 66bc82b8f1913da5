// TCFeCancW: writes a TCFeCanc as the XML of a CF-e cancellation, either the application form the
// device receives or the full document it returns. Problems become alerts of the field writer.
#pragma once

#include "documents/model/CFeCanc.h"
#include "documents/model/CFeW.h"
#include "documents/dfe/Gerador.h"

namespace docfiscal {

class TCFeCancW {
public:
    explicit TCFeCancW(TCFeCanc &cfeCanc);

    dfe::TGerador Gerador;
    TCFeCanc &CFeCanc;
    // The sale writer's option set; the cancellation uses AjustarTagNro and GerarTagAssinatura.
    TCFeWOpcoes Opcoes;
    bool ApenasTagsAplicacao = false;

    // True when no alert was raised; the XML, with the UTF-8 declaration, is in
    // Gerador.ArquivoFormatoXML.
    bool GerarXml(bool apenasTagsAplicacao);
    // The digits of infCFe.ID followed by "-can-cfe.xml".
    QString ObterNomeArquivo() const;

private:
    bool completo() const { return !ApenasTagsAplicacao; }
    void gerarInfCFe();
    void gerarIde();
    void gerarEmit();
    void gerarDest();
    void gerarTotal();
    void gerarInfAdic();
};

} // namespace docfiscal
