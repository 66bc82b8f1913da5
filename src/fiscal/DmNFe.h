// TdmNFe: the back office's way to the NF-e component. ConfiguraNFe brings the component into
// line with the current company's parameters row before every NF-e or NFC-e operation, and the
// component's progress is shown in the status window while a service runs.
#pragma once

#include "documents/nfe/DAZuNFe.h"
#include "platform/net/Mail.h"

#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace core {
class TDados;
}

namespace fiscal {

// What shows the component's progress; the program's is the status window TfrmStatus.
class JanelaStatus {
public:
    virtual ~JanelaStatus() = default;
    // Puts the text in the window, shows it and brings it to the front.
    virtual void Mostrar(const QString &texto) = 0;
    virtual void Ocultar() = 0;
};

class TdmNFe {
public:
    explicit TdmNFe(core::TDados &dados);
    ~TdmNFe();
    TdmNFe(const TdmNFe &) = delete;
    TdmNFe &operator=(const TdmNFe &) = delete;

    // "NFe" or "NFCe" (case-sensitive): the current company's VENDAS_PARAMETROS row into the
    // component's settings. Raises "Configure os parâmetros para emissão do NFe/NFCe!" before
    // changing anything when the company has no row.
    void ConfiguraNFe(const QString &Tipo);
    // The component's status event: the window's text for the new status.
    void DAZuNFeStatusChange();

    // The window text of a status: empty to hide the window, none to leave it as it is.
    static std::optional<QString> TextoDoStatus(docfiscal::TStatusDAZuNFe status);
    // A stored wait or interval: below 1000 seconds, from 1000 on milliseconds; never above a
    // minute, since the whole program waits with it.
    static unsigned MilissegundosDe(qint64 armazenado);

    // Makes the status window on its first use; without one (tests, no screen) nothing is shown.
    std::function<std::unique_ptr<JanelaStatus>()> CriarJanelaStatus;
    JanelaStatus *Janela() const { return m_janela.get(); }

    net::Mail Mail;
    nfe::TDAZuMail DAZuMail1;
    nfe::TDAZuNFe DAZuNFe;

private:
    void posicionaTerminal();
    void configuraCertificado();
    void configuraWebServices();
    void configuraArquivos(const QString &Tipo);

    core::TDados &m_dados;
    std::unique_ptr<JanelaStatus> m_janela;
};

// The program's one NF-e data module, created at start-up.
extern TdmNFe *dmNFe;

} // namespace fiscal
