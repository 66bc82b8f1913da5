// The CF-e extract of the SAT and MF-e: the sale's extract and the cancellation extract, on the
// receipt printer (TDAZuSATExtratoESCPOS) or drawn for a printer or PDF (TDAZuSATExtratoFortes).
#pragma once

#include "documents/model/CFe.h"
#include "documents/model/CFeCanc.h"
#include "documents/print/DAZuDFeReport.h"

namespace devices {
class PosPrinter;
}

namespace docprint {

class Fluxo;

class TDAZuSATExtratoClass : public TDAZuDFeReport {
public:
    TDAZuSATExtratoClass();
    QString MsgAppQRCode;

    virtual void ImprimirExtrato(const docfiscal::TCFe &cfe) = 0;
    // The cancellation extract: the cancelled sale and the device's cancellation CF-e (its key,
    // date-time, device number, total, consumer and QR signature).
    virtual void ImprimirExtratoCancelamento(const docfiscal::TCFe &venda, const docfiscal::TCFe &cancelamento) = 0;
    // PDF of the extract in PathPDF: "AD" + key + ".pdf", or NomeDocumento.
    virtual QString ImprimirExtratoPDF(const docfiscal::TCFe &cfe) = 0;
    virtual QString ImprimirExtratoCancelamentoPDF(const docfiscal::TCFe &venda, const docfiscal::TCFe &cancelamento) = 0;
    // The same from the cancellation as the device returned it.
    void ImprimirExtratoCancelamento(const docfiscal::TCFe &venda, const docfiscal::TCFeCanc &cancelamento)
    {
        ImprimirExtratoCancelamento(venda, DadosDoCancelamento(cancelamento));
    }
    QString ImprimirExtratoCancelamentoPDF(const docfiscal::TCFe &venda, const docfiscal::TCFeCanc &cancelamento)
    {
        return ImprimirExtratoCancelamentoPDF(venda, DadosDoCancelamento(cancelamento));
    }
    // What the extract shows of a cancellation (key, date-time, device number, total, consumer,
    // QR signature), in the sale's model that the layouts draw.
    static docfiscal::TCFe DadosDoCancelamento(const docfiscal::TCFeCanc &cancelamento);
};

class TDAZuSATExtratoESCPOS : public TDAZuSATExtratoClass {
public:
    using TDAZuSATExtratoClass::ImprimirExtratoCancelamento;
    using TDAZuSATExtratoClass::ImprimirExtratoCancelamentoPDF;
    devices::PosPrinter *PosPrinter = nullptr; // not owned; configured and activated by the caller
    int EspacoFinal = 5;

    void ImprimirExtrato(const docfiscal::TCFe &cfe) override;
    void ImprimirExtratoCancelamento(const docfiscal::TCFe &venda, const docfiscal::TCFe &cancelamento) override;
    QString ImprimirExtratoPDF(const docfiscal::TCFe &cfe) override;
    QString ImprimirExtratoCancelamentoPDF(const docfiscal::TCFe &venda, const docfiscal::TCFe &cancelamento) override;

    // The extracts in the tag language, as they are sent.
    QString Texto(const docfiscal::TCFe &cfe) const;
    QString TextoCancelamento(const docfiscal::TCFe &venda, const docfiscal::TCFe &cancelamento) const;

private:
    QStringList cabecalho(const docfiscal::TCFe &cfe, bool cancelamento) const;
    QStringList identificacao(const docfiscal::TCFe &cfe) const;
    QString fim() const;
};

class TDAZuSATExtratoFortes : public TDAZuSATExtratoClass {
public:
    using TDAZuSATExtratoClass::ImprimirExtratoCancelamento;
    using TDAZuSATExtratoClass::ImprimirExtratoCancelamentoPDF;
    // The design: margins of 2 mm, 4 mm at the bottom, end space 50.
    TDAZuSATExtratoFortes();

    void ImprimirExtrato(const docfiscal::TCFe &cfe) override;
    void ImprimirExtratoCancelamento(const docfiscal::TCFe &venda, const docfiscal::TCFe &cancelamento) override;
    QString ImprimirExtratoPDF(const docfiscal::TCFe &cfe) override;
    QString ImprimirExtratoCancelamentoPDF(const docfiscal::TCFe &venda, const docfiscal::TCFe &cancelamento) override;

    std::shared_ptr<const report::PreparedReport> Paginas(const docfiscal::TCFe &cfe) const;
    std::shared_ptr<const report::PreparedReport> PaginasCancelamento(const docfiscal::TCFe &venda,
                                                                      const docfiscal::TCFe &cancelamento) const;

private:
    void cabecalho(Fluxo &f, const docfiscal::TCFe &cfe, bool cancelamento) const;
    void identificacao(Fluxo &f, const docfiscal::TCFe &cfe) const;
};

} // namespace docprint
