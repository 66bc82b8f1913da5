// The device settings the programs store by name or by position (the order is the stored value).
#pragma once

namespace devices {

// Receipt-printer command dialects.
enum class PosPrinterModel {
    ppTexto,
    ppEscPosEpson,
    ppEscBematech,
    ppEscDaruma,
    ppEscDiebold,
    ppEscVox,
    ppEscPosStar,
    ppEscZJiang,
    ppEscGPrinter,
    ppEscEpsonP2,
};

// Character sets of the receipt printer ("Página Código" of the terminal settings).
enum class CodePage { pcNone, pc437, pc850, pc852, pc860, pcUTF8, pc1252 };

// Label-printer languages ("etqNenhum" ... as the layouts store them).
enum class LabelLanguage { etqNenhum, etqPpla, etqPplb, etqZPLII, etqEpl2 };
enum class LabelDpi { dpi203, dpi300, dpi600 };
enum class LabelBackFeed { bfNone, bfOn, bfOff };
enum class LabelOrientation { orNormal, or90, or180, or270 };
enum class LabelUnit { etqMilimetros, etqPolegadas, etqDots };
enum class LabelBarcode { barEAN13 };

// Checkout scales: the position is what the terminal row stores in BALANCA_MARCA.
enum class ScaleModel {
    balNenhum, balFilizola, balToledo, balToledo2090, balToledo2180, balUrano, balLucasTec,
    balMagna, balDigitron, balMagellan, balUranoPOP, balLider, balRinnert, balMuller, balSaturno,
    balAFTS, balGenerica, balLibratek, balMicheletti, balAlfa, balToledo9091_8530_8540,
    balWeightechWT1000, balMarelCG62XL, balWeightechWT3000_ABS, balToledo2090N, balToledoBCS21,
    balPrecision, balDigitron_UL, balLibratekWT3000IR,
};
enum class SerialParity { none, odd, even, mark, space };
enum class SerialStopBits { s1, s1_5, s2 };
enum class SerialHandshake { nenhum, xonXoff, rtsCts, dtrDsr };

// Price-computing scales that take load files: the position is the back office's choice.
enum class LoadFileModel {
    modFilizola, modToledo, modUrano, modUranoS, modToledoMGV5, modToledoMGV6, modToledoMGV7,
    modUranoURF32, modRamuza, modToledoMGV5Ver1, modTriunfoRdc429,
};
enum class LoadFileSaleKind { tpvPeso, tpvUnidade, tpvEAN13 };

// How the SAT driver reaches the device ("satNenhum" ... as the terminal settings store them).
enum class SatModelo { satNenhum, satDinamico_cdecl, satDinamico_stdcall, mfe_Integrador_XML };

// The TEF managers, in the order the terminal settings store them (TEF_GERENCIADOR).
enum class TefGerenciador {
    gpNenhum, gpTefDial, gpTefDisc, gpHiperTef, gpCliSiTef, gpTefGpu, gpVeSPague, gpBanese,
    gpTefAuttar, gpGoodCard, gpFoxWin, gpCliDTEF, gpPetrocard, gpCrediShop, gpTicketCar,
    gpConvCard, gpCappta, gpPayGo, gpPayGoWeb, gpCliSiTefModular, gpTefDirecao,
    gpTefDialScopeGetcard, gpTefElgin,
};

} // namespace devices
