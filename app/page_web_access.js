// The page's side of the accessibility mirror (page_web_access.cpp), linked
// into the program's script (--js-library): its functions share the
// script's scope, where the program's exports are.
addToLibrary({
    // The one listener for every button and spin button of the page's element
    // (its look is the page's own), and Qt's own page elements kept out of a
    // reader's way:
    // - Qt 6.8 adds a hidden English "Enable Screen Reader" button: with our
    //   mirror in place its elements would never be updated, so it stays out of
    //   sight and out of the readers' tree;
    // - its canvas is contenteditable, for the clipboard's events, which sends
    //   a reader into its focus mode there: it stays focusable, by a click or
    //   by Qt, but not editable;
    // - its keyboard field (which raises a device's on-screen keyboard) would
    //   be an unnamed entry in the tab order: it is left out of both, and is
    //   in the tree only while it holds the focus, named after Qt's focused
    //   control then.
    // False on a page without the element.
    quelmira_prepare_page: function () {
        var raiz = document.getElementById("acesso");
        if (!raiz)
            return false;
        // What a reader's element hands to the program may move Qt's focus, and
        // with it the page's to Qt's keyboard field (a step, a view switched):
        // the reader's focus stays where the reader put it.
        var mantem = function (alvo, chamada) {
            var tinha = document.activeElement === alvo;
            chamada();
            if (tinha && document.activeElement !== alvo && raiz.contains(alvo))
                alvo.focus();
        };
        raiz.addEventListener("click", function (evento) {
            var alvo = evento.target.closest ? evento.target.closest("[data-no]") : null;
            if (!alvo || !raiz.contains(alvo))
                return;
            evento.preventDefault();
            evento.stopPropagation();
            mantem(alvo, function () { _quelmira_acesso_press(Number(alvo.getAttribute("data-no"))); });
        });
        var passos = { ArrowUp: 0, ArrowDown: 1, PageUp: 2, PageDown: 3 };
        raiz.addEventListener("keydown", function (evento) {
            var alvo = evento.target.closest ? evento.target.closest('[role="spinbutton"][data-no]') : null;
            if (!alvo || !raiz.contains(alvo) || !(evento.key in passos) || evento.ctrlKey || evento.altKey || evento.metaKey)
                return;
            evento.preventDefault();
            evento.stopPropagation();
            mantem(alvo, function () { _quelmira_acesso_step(Number(alvo.getAttribute("data-no")), passos[evento.key]); });
        });
        var campo = function (e) {
            e.tabIndex = -1;
            e.setAttribute("aria-hidden", "true");
            e.addEventListener("focus", function () { e.removeAttribute("aria-hidden"); });
            e.addEventListener("blur", function () { e.setAttribute("aria-hidden", "true"); });
        };
        // Qt 6.8 keeps its windows in a shadow root of the screen's element,
        // where neither the page's selectors nor its observer reach: each
        // shadow root found is watched too.
        var vigiadas = [];
        var esconde = function (no) {
            if ((no.nodeType !== 1 && no.nodeType !== 11) || raiz.contains(no))
                return;
            var todos = no.querySelectorAll("*");
            var lista = no.nodeType === 1 ? [no] : [];
            for (var i = 0; i < todos.length; ++i)
                lista.push(todos[i]);
            lista.forEach(function (e) {
                if (e.tagName === "BUTTON" && e.textContent.trim() === "Enable Screen Reader") {
                    e.style.display = "none";
                    e.setAttribute("aria-hidden", "true");
                    e.tabIndex = -1;
                } else if (e.tagName === "CANVAS" && e.isContentEditable) {
                    e.contentEditable = "false";
                    e.tabIndex = -1;
                } else if (e.tagName === "INPUT" && e["data-qinputcontext"] !== undefined && e.tabIndex !== -1) {
                    campo(e);
                }
                if (e.shadowRoot)
                    vigia(e.shadowRoot);
            });
        };
        var vigia = function (alvo) {
            if (vigiadas.indexOf(alvo) >= 0)
                return;
            vigiadas.push(alvo);
            new MutationObserver(function (mudancas) {
                mudancas.forEach(function (m) { m.addedNodes.forEach(esconde); });
            }).observe(alvo, { childList: true, subtree: true });
            esconde(alvo);
        };
        vigia(document.body);
        return true;
    },

    // The page's tables as they came, without what the program has no
    // control for any more.
    quelmira_drop_stale_rows: function () {
        var velhos = document.querySelectorAll("#acesso [data-painel], #acesso [data-rotulo]");
        for (var i = 0; i < velhos.length; ++i)
            if (!("quelmiraNo" in velhos[i]))
                velhos[i].remove();
    },
});
