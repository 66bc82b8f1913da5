// The enumerations of the PIX client and of its payload builder.
#pragma once

namespace pix {

enum TTipoQrCode { tqDinamico, tqEstatico };
enum TTipoChavePIX { tcCPF_CNPJ, tcTelefone, tcEmail, tcChaveAleatoria };
enum TTipoAmbiente { taProducao = 0, taHomologacao = 1 };
enum TVersionAPI { Pix_API_v1, Pix_API_v2 };
enum TPSP {
    pspBancoDoBrasil = 0,
    pspGerenciaNet = 1,
    pspSantander = 2,
    pspSicoob = 3,
    pspBradesco = 4,
    pspOutros = 5,
};
enum TTipoBody { tbJSON, tbChaveValor };
enum TTipoGrantType { gtParam, gtBody };
enum TPessoa { pFisica, pJuridica, pOutras };

} // namespace pix
