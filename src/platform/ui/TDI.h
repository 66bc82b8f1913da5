// The tab host (TTDI) and its page control with a close button on every tab (TTabCloseButton
// over TPageControlEx): screens open as tabs; a middle click or the close button closes one.
#pragma once

#include <QTabWidget>

#include <functional>

class QMenu;

namespace ui {

class Form;

// A page control drawn by the active style; tabs can be dragged to another position.
class TPageControlEx : public QTabWidget {
    Q_OBJECT
public:
    explicit TPageControlEx(QWidget *parent = nullptr);
};

// Every tab has a close button; a right or middle press activates the tab under the pointer and
// a middle release closes the active tab. `OnCloseClick` receives the sheet to close.
class TTabCloseButton : public TPageControlEx {
    Q_OBJECT
public:
    explicit TTabCloseButton(QWidget *parent = nullptr);
    std::function<void(QWidget *sheet)> OnCloseClick;

protected:
    bool eventFilter(QObject *objeto, QEvent *event) override;
};

// A screen class: its name (what "the same class" compares) and how to create one.
struct ClasseTela {
    QString nome;
    std::function<ui::Form *(QWidget *pai)> cria;

    template <typename T>
    static ClasseTela de()
    {
        return {QString::fromLatin1(T::staticMetaObject.className()), [](QWidget *pai) -> ui::Form * { return new T(pai); }};
    }
    bool valida() const { return bool(cria); }
};

// The visitor of VisualizarAbas.
class IVisualizador {
public:
    virtual ~IVisualizador() = default;
    virtual void ListarFormulario(ui::Form *formulario) = 0;
};

class TTDI : public QWidget {
    Q_OBJECT
public:
    // Places its page control on `AOwner` and shows `aFormPadrao` when one is given.
    explicit TTDI(QWidget *AOwner, const ClasseTela &aFormPadrao = {});
    ~TTDI() override;

    // Shows a screen of `Classe`: without `Multi` an open tab of that class is activated.
    ui::Form *MostrarFormulario(const ClasseTela &Classe, bool Multi);
    // Closes the active tab, or every tab.
    void Fechar(bool Todas);
    // Closes tab `indice` (the screen may refuse; the tab then stays).
    void fechaAba(int indice);
    // Asks for tab `indice` to close once the current event is done (the queued close message).
    void pedeFechamento(int indice);
    ui::Form *Formulario(int Pagina) const;
    void VisualizarAbas(IVisualizador &Visualizador, const QString &NaoExibir = {});

    TTabCloseButton *PageControl() const { return m_pageControl; }
    const ClasseTela &FormPadrao() const { return m_formPadrao; }
    void setFormPadrao(const ClasseTela &classe);
    bool MostrarMenuPopup() const { return m_popup != nullptr; }
    void setMostrarMenuPopup(bool mostrar);

private:
    int abaDaClasse(const QString &nome) const;
    ui::Form *novaAba(const ClasseTela &classe);
    TTabCloseButton *m_pageControl;
    ClasseTela m_formPadrao;
    QMenu *m_popup = nullptr;
};

} // namespace ui
