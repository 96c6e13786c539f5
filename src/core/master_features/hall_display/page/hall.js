// SPDX-License-Identifier: GPL-3.0-or-later
// Hall display: shows the control desk's alarm monitor, read-only. Everything
// comes from the server that served this page; the key is part of its address.
(function () {
  "use strict";

  var RECONNECT_MS = 2000;
  var SILENCE_MS = 7000; // heartbeats come every 2 s
  // The card life and count come with each state; these hold until the first.
  var cardMs = 90000;
  var mostCards = 4;
  var WEEKDAYS = ["So", "Mo", "Di", "Mi", "Do", "Fr", "Sa"];
  var SOUND_FLAG = "hallSoundEnabled";

  var state = null;
  var cards = {}; // incident id -> alarm card
  var serverOffset = 0; // server time minus this browser's time
  var utcOffset = 0; // the server's distance to UTC, in seconds
  var socket = null;
  var lastMessageAt = 0;
  var lostSince = 0; // when the connection was lost; 0 while it stands
  var keyRefused = false;
  var reconnectTimer = null;

  function $(id) { return document.getElementById(id); }

  function el(tag, cls, text) {
    var e = document.createElement(tag);
    if (cls) e.className = cls;
    if (text !== undefined && text !== null) e.textContent = text;
    return e;
  }

  function pad(n) { return (n < 10 ? "0" : "") + n; }

  function serverNow() { return Date.now() + serverOffset; }

  function formatDuration(seconds) {
    var s = Math.max(0, Math.floor(seconds));
    var h = Math.floor(s / 3600);
    var m = Math.floor(s / 60) - 60 * h;
    var sec = s - 60 * Math.floor(s / 60);
    if (h === 0) return pad(m) + ":" + pad(sec);
    return pad(h) + ":" + pad(m) + ":" + pad(sec);
  }

  function since(ms) { return formatDuration((serverNow() - ms) / 1000); }

  // How long a status has stood, as the control desk writes it: "seit 4 min", "seit 1 h 5 min".
  function ageText(ms) {
    var m = Math.max(0, Math.floor((serverNow() - ms) / 60000));
    if (m < 60) return "seit " + m + " min";
    var h = Math.floor(m / 60);
    m -= 60 * h;
    return m === 0 ? "seit " + h + " h" : "seit " + h + " h " + m + " min";
  }

  function dateLine() {
    var d = new Date(serverNow() + utcOffset * 1000);
    return WEEKDAYS[d.getUTCDay()] + "   \u2022   " + pad(d.getUTCDate()) + "." + pad(d.getUTCMonth() + 1) + "." +
      d.getUTCFullYear() + "   \u2022   " + pad(d.getUTCHours()) + ":" + pad(d.getUTCMinutes()) + ":" +
      pad(d.getUTCSeconds());
  }

  // ---- board ---------------------------------------------------------------

  var PHONE_PATH = "M20 15.5c-1.25 0-2.45-.2-3.57-.57-.35-.11-.74-.03-1.02.24l-2.2 2.2c-2.83-1.44-5.15-3.75-6.59-6.59" +
    "l2.2-2.21c.28-.26.36-.65.25-1C8.7 6.45 8.5 5.25 8.5 4c0-.55-.45-1-1-1H4c-.55 0-1 .45-1 1 0 9.39 7.61 17 17 17" +
    " .55 0 1-.45 1-1v-3.5c0-.55-.45-1-1-1z";

  // A unit's card; `update` shows the unit's state in it again.
  function unitCard(u) {
    var card = el("div", "unit");
    var stripe = el("div", "stripe");
    card.appendChild(stripe);
    var body = el("div", "body");
    var sign = el("div", "callsign ellipsis", u.callsign);
    sign.title = u.callsign;
    body.appendChild(sign);
    var second = el("div", "second ellipsis");
    body.appendChild(second);
    var incident = el("div", "incident ellipsis");
    body.appendChild(incident);
    var status = el("div", "status ellipsis");
    body.appendChild(status);
    card.appendChild(body);
    var svg = document.createElementNS("http://www.w3.org/2000/svg", "svg");
    svg.setAttribute("viewBox", "0 0 24 24");
    svg.setAttribute("class", "phone");
    svg.setAttribute("aria-label", "Sprechwunsch");
    var path = document.createElementNS("http://www.w3.org/2000/svg", "path");
    path.setAttribute("d", PHONE_PATH);
    svg.appendChild(path);
    card.appendChild(svg);
    var shown = {};
    var current = u;
    // The second line runs with the page's clock: the duration or the status
    // age, then the mark of an expected time that has passed.
    card.tick = function () {
      var now = serverNow();
      var level = 0;
      var mark = "";
      (current.overdue || []).forEach(function (o) {
        var l = now >= o.redAt ? 2 : now >= o.lateAt ? 1 : 0;
        if (l > level) { level = l; mark = o.text; }
      });
      var text = current.vehicleType + "  \u2022  " + (current.since !== null && current.since !== undefined
        ? "seit " + since(current.since)
        : "S" + current.status + " " + ageText(current.statusSince));
      if (level > 0) text += "  \u2022  \u00FCberf\u00E4llig";
      if (second.textContent !== text) {
        second.textContent = text;
        // Only a marked line is fitted: its end says "überfällig".
        if (level > 0) fitLine(second);
        else if (second.style.fontSize) second.style.fontSize = "";
      }
      if (second.title !== mark) second.title = mark;
      card.classList.toggle("late", level === 1);
      card.classList.toggle("very-late", level === 2);
    };
    function set(key, value, apply) {
      if (shown[key] === value) return;
      shown[key] = value;
      apply(value);
    }
    card.update = function (u) {
      set("accent", u.accent, function (v) { stripe.style.background = v; });
      current = u;
      card.tick();
      set("incident", u.incident || "", function (v) {
        incident.textContent = v;
        incident.hidden = !v;
      });
      set("statusText", u.statusText, function (v) {
        status.textContent = v;
        status.title = v;
        fitLine(status);
      });
      set("statusColor", u.statusColor, function (v) { status.style.color = v; });
      set("speech", !!u.speech, function (v) { svg.style.display = v ? "" : "none"; });
    };
    card.update(u);
    return card;
  }

  function incidentItem(i) {
    var item = el("div", "incident-item");
    item.appendChild(el("div", "keyword ellipsis", (i.number ? i.number + " | " : "") + i.keyword));
    item.appendChild(el("div", "address ellipsis", i.address));
    if (i.channel) item.appendChild(el("div", "channel ellipsis", "Funk: " + i.channel));
    if (i.since !== null) {
      var s = el("div", "since", "seit " + since(i.since));
      s.setAttribute("data-since", String(i.since));
      s.setAttribute("data-prefix", "seit ");
      item.appendChild(s);
    }
    return item;
  }

  var shownUnits = null; // the call signs the unit cards were made for, in order
  var shownIncidents = null; // the incident list the items were made from
  var shownKeywords = null;

  // A state message changes the cards in place; only a changed list of units
  // (or of incidents) makes cards anew and fits their titles again.
  function renderBoard() {
    var units = $("units");
    var unitList = state.units.map(function (u) { return u.callsign; }).join("\n");
    if (unitList !== shownUnits) {
      shownUnits = unitList;
      units.textContent = "";
      state.units.forEach(function (u) { units.appendChild(unitCard(u)); });
      fitNeeded = true;
    } else {
      state.units.forEach(function (u, i) { units.children[i].update(u); });
    }
    $("no-units").hidden = state.units.length > 0;
    var incidentList = JSON.stringify(state.incidents);
    if (incidentList !== shownIncidents) {
      shownIncidents = incidentList;
      var incidents = $("incidents");
      incidents.textContent = "";
      state.incidents.forEach(function (i) { incidents.appendChild(incidentItem(i)); });
      var keywords = state.incidents.map(function (i) { return i.number + " | " + i.keyword; }).join("\n");
      if (keywords !== shownKeywords) {
        shownKeywords = keywords;
        fitNeeded = true;
      } else {
        applyFits(document.querySelectorAll(".incident-item .keyword"));
      }
    }
    $("no-incidents").hidden = state.incidents.length > 0;
    if (fitNeeded) fitWhole();
  }

  // Call signs of one brigade differ only at their end, so a cut one says
  // nothing (nor does a cut keyword): shrink it first, down to two thirds,
  // then wrap it to a second line. Measured on a canvas: one layout for the
  // whole board, not one per title.
  var fitNeeded = false;
  var fits = {}; // title text -> its font size and whether it wraps
  var canvas = document.createElement("canvas").getContext("2d");

  function textWidth(text, font, size) {
    canvas.font = font.weight + " " + size + "px " + font.family;
    return canvas.measureText(text).width;
  }

  function fitTitles(titles) {
    if (titles.length === 0) return;
    titles.forEach(function (t) { t.style.fontSize = ""; t.classList.remove("wrapped"); });
    // Every title of a kind has the same width and font.
    var style = getComputedStyle(titles[0]);
    var font = { weight: style.fontWeight, family: style.fontFamily };
    var base = parseFloat(style.fontSize);
    var room = titles[0].clientWidth - 1; // a pixel spare for rounding
    var smallest = base * 2 / 3;
    titles.forEach(function (t) {
      var text = t.textContent;
      var size = base;
      var width = textWidth(text, font, size);
      if (width > room) size = Math.max(smallest, Math.floor(base * room / width));
      while (size > smallest && textWidth(text, font, size) > room) size = Math.max(smallest, size - 1);
      fits[text] = { size: size === base ? "" : size + "px", wrapped: textWidth(text, font, size) > room };
    });
  }

  function applyFits(titles) {
    for (var i = 0; i < titles.length; i++) {
      var t = titles[i];
      var fit = fits[t.textContent];
      t.title = t.textContent;
      if (fit === undefined) continue;
      t.style.fontSize = fit.size;
      t.classList.toggle("wrapped", fit.wrapped);
    }
  }

  // A status line ("STATUS 3 - EINSATZ ÜBERNOMMEN") or a marked second line is
  // wider than a card on most screens: smaller rather than cut, down to three
  // fifths of its size.
  function fitLine(line) {
    line.style.fontSize = "";
    var body = line.parentNode;
    if (!body || !body.isConnected) return;
    var style = getComputedStyle(line);
    var box = getComputedStyle(body);
    var room = body.clientWidth - parseFloat(box.paddingLeft) - parseFloat(box.paddingRight) - 1;
    var base = parseFloat(style.fontSize);
    var width = textWidth(line.textContent, { weight: style.fontWeight, family: style.fontFamily }, base);
    if (room > 0 && width > room) line.style.fontSize = Math.max(base * 0.6, Math.floor(base * room / width)) + "px";
  }

  function fitWhole() {
    fitNeeded = false;
    var lines = document.querySelectorAll(".unit .status");
    for (var l = 0; l < lines.length; l++) fitLine(lines[l]);
    var marked = document.querySelectorAll(".unit.late .second, .unit.very-late .second");
    for (var m = 0; m < marked.length; m++) fitLine(marked[m]);
    fits = {};
    var signs = Array.prototype.slice.call(document.querySelectorAll(".unit .callsign"));
    var keywords = Array.prototype.slice.call(document.querySelectorAll(".incident-item .keyword"));
    fitTitles(signs);
    fitTitles(keywords);
    applyFits(signs);
    applyFits(keywords);
  }

  var refitRequested = false;
  function refitSoon() {
    if (refitRequested) return;
    refitRequested = true;
    requestAnimationFrame(function () { refitRequested = false; fitWhole(); });
  }

  function updateDurations() {
    var cards = document.querySelectorAll(".unit");
    for (var c = 0; c < cards.length; c++) if (cards[c].tick) cards[c].tick();
    var timed = document.querySelectorAll("[data-since]");
    for (var i = 0; i < timed.length; i++)
      timed[i].textContent = timed[i].getAttribute("data-prefix") + since(Number(timed[i].getAttribute("data-since")));
  }

  // ---- alarm cards ---------------------------------------------------------

  function alarmCard(a) {
    var card = el("section", "alarm");
    card.setAttribute("role", "alert");
    card.appendChild(el("div", "heading", "EINSATZALARM"));
    if (a.followUp) card.appendChild(el("div", "follow-up", "NACHALARMIERUNG"));
    card.appendChild(el("div", "divider"));
    var kw = el("div", "line ellipsis");
    kw.appendChild(el("span", "label", "STICHWORT: "));
    kw.appendChild(el("span", "keyword", "[" + a.keyword + "]"));
    card.appendChild(kw);
    var addr = el("div", "line address");
    addr.appendChild(el("span", "label", "ADRESSE: "));
    addr.appendChild(document.createTextNode(a.address));
    card.appendChild(addr);
    card.appendChild(el("div", "line label", "ALARMIERTE EINHEITEN:"));
    var tiles = el("div", "tiles");
    a.units.forEach(function (u) {
      var t = el("div", "tile");
      t.appendChild(el("div", "callsign ellipsis", u.callsign));
      t.appendChild(el("div", "type ellipsis", u.vehicleType));
      tiles.appendChild(t);
    });
    card.appendChild(tiles);
    return card;
  }

  var shownCards = "";

  function renderCards() {
    var now = serverNow();
    var shown = Object.keys(cards).map(function (id) { return cards[id]; }).filter(function (a) {
      return a.raisedAt !== null && now < a.raisedAt + cardMs;
    }).sort(function (a, b) { return a.raisedAt - b.raisedAt; }).slice(-mostCards);
    var signature = JSON.stringify(shown);
    if (signature === shownCards) return;
    shownCards = signature;
    var overlay = $("overlay");
    overlay.textContent = "";
    overlay.className = "overlay n" + shown.length;
    shown.forEach(function (a) { overlay.appendChild(alarmCard(a)); });
    overlay.hidden = shown.length === 0;
  }

  // ---- probe card ----------------------------------------------------------

  var PROBE_MS = 8000;
  var probeTimer = null;

  // The master's "Alarmkette prüfen": shown, then answered once the browser
  // has painted it (two frames: the first runs before the paint).
  function showProbe(m) {
    var card = m.card || {};
    var box = $("probe");
    box.textContent = "";
    box.appendChild(el("div", "probe-title", card.title || "PROBEALARM"));
    box.appendChild(el("div", "probe-text", card.text || ""));
    box.hidden = false;
    if (probeTimer) clearTimeout(probeTimer);
    probeTimer = setTimeout(function () { box.hidden = true; probeTimer = null; }, PROBE_MS);
    var ws = socket;
    requestAnimationFrame(function () {
      requestAnimationFrame(function () {
        if (ws && ws === socket && ws.readyState === WebSocket.OPEN)
          ws.send(JSON.stringify({ type: "shown", probe: m.probe }));
      });
    });
  }

  // ---- the master's health ---------------------------------------------------

  var LEVEL_WORDS = { passed: "in Ordnung", doubtful: "unsicher", failed: "gestört", skipped: "aus" };
  var shownHealth = "";

  function clockOf(ms) {
    var d = new Date(ms + utcOffset * 1000);
    return pad(d.getUTCHours()) + ":" + pad(d.getUTCMinutes());
  }

  // The heartbeat carries what the master knows of its outputs: one small item each.
  function renderHealth(items) {
    var signature = JSON.stringify(items);
    if (signature === shownHealth) return;
    shownHealth = signature;
    var strip = $("health");
    strip.textContent = "";
    items.forEach(function (i) {
      var level = LEVEL_WORDS[i.level] ? i.level : "failed";
      var item = el("span", "health-item " + level);
      var time = typeof i.lastGood === "number" ? clockOf(i.lastGood) : "";
      item.appendChild(el("span", "dot"));
      item.appendChild(el("span", "name", i.name));
      if (time) item.appendChild(el("span", "time", time));
      var spoken = i.name + ": " + LEVEL_WORDS[level] + (i.text ? ", " + i.text : "") + (time ? " " + time : "");
      item.setAttribute("aria-label", spoken);
      item.title = spoken;
      strip.appendChild(item);
    });
    strip.hidden = items.length === 0;
  }

  // ---- sound ---------------------------------------------------------------

  var AudioCtx = window.AudioContext || window.webkitAudioContext;
  var audio = AudioCtx ? new AudioCtx() : null;
  var gong = null;
  var playing = [];

  function decode(url) {
    return fetch(url, { cache: "no-store" }).then(function (r) {
      if (!r.ok) throw new Error("HTTP " + r.status);
      return r.arrayBuffer();
    }).then(function (bytes) {
      if (!audio) return null;
      return new Promise(function (resolve, reject) { audio.decodeAudioData(bytes, resolve, reject); });
    });
  }

  function soundReady() { return audio && audio.state === "running"; }

  function updateSoundButton() {
    $("sound").hidden = !audio || soundReady();
  }

  function enableSound() {
    if (!audio) return;
    audio.resume().then(function () {
      try { sessionStorage.setItem(SOUND_FLAG, "1"); } catch (e) { /* private mode */ }
      updateSoundButton();
    });
  }

  function play(buffers) {
    playing.forEach(function (s) { try { s.stop(); } catch (e) { /* already ended */ } });
    playing = [];
    if (!soundReady()) return;
    var at = audio.currentTime + 0.05;
    buffers.forEach(function (b) {
      if (!b) return;
      var s = audio.createBufferSource();
      s.buffer = b;
      s.connect(audio.destination);
      s.start(at);
      at += b.duration;
      playing.push(s);
    });
  }

  function announce(alarm) {
    var speech = alarm.sound ? decode(alarm.sound).catch(function () { return null; }) : Promise.resolve(null);
    var bell = gong ? Promise.resolve(gong) : decode("gong.wav").then(function (b) { gong = b; return b; })
      .catch(function () { return null; });
    Promise.all([bell, speech]).then(play);
  }

  // ---- connection ----------------------------------------------------------

  function lostText(seconds) {
    return seconds < 60 ? seconds + " s" : Math.floor(seconds / 60) + ":" + pad(seconds % 60) + " min";
  }

  function updateBand() {
    var band = $("band");
    band.hidden = lostSince === 0 || keyRefused;
    if (!band.hidden)
      band.textContent = "Verbindung zur Leitstelle getrennt seit " + lostText(Math.floor((Date.now() - lostSince) / 1000));
  }

  function onMessage(event) {
    var m;
    try { m = JSON.parse(event.data); } catch (e) { return; }
    lastMessageAt = Date.now();
    lostSince = 0;
    if (typeof m.serverTime === "number") serverOffset = m.serverTime - Date.now();
    if (typeof m.utcOffset === "number") utcOffset = m.utcOffset;
    if (m.type === "state") {
      state = m;
      if (typeof m.cardMs === "number") cardMs = m.cardMs;
      if (typeof m.mostCards === "number") mostCards = m.mostCards;
      cards = {};
      m.alarms.forEach(function (a) { cards[a.incidentId] = a; });
      renderBoard();
    } else if (m.type === "alarm" && m.alarm && m.alarm.incidentId) {
      cards[m.alarm.incidentId] = m.alarm;
      announce(m.alarm);
    } else if (m.type === "probe" && typeof m.probe === "string") {
      showProbe(m);
    } else if (m.type === "heartbeat" && Array.isArray(m.health)) {
      renderHealth(m.health);
    }
    renderCards();
    updateBand();
  }

  function scheduleReconnect() {
    if (reconnectTimer || keyRefused) return;
    reconnectTimer = setTimeout(function () { reconnectTimer = null; connect(); }, RECONNECT_MS);
  }

  // A refused key stays refused: the page says so instead of knocking again.
  function checkAccess() {
    fetch("state", { cache: "no-store" }).then(function (r) {
      if (r.status === 403) {
        keyRefused = true;
        $("access").hidden = false;
        updateBand();
      } else {
        scheduleReconnect();
      }
    }).catch(scheduleReconnect);
  }

  function connect() {
    var url = new URL("live", location.href);
    url.protocol = location.protocol === "https:" ? "wss:" : "ws:";
    var ws;
    try { ws = new WebSocket(url.href); } catch (e) { scheduleReconnect(); return; }
    socket = ws;
    ws.onmessage = onMessage;
    ws.onclose = function () {
      if (socket !== ws) return;
      if (lostSince === 0) lostSince = lastMessageAt > 0 ? lastMessageAt : Date.now();
      lastMessageAt = 0;
      socket = null;
      updateBand();
      checkAccess();
    };
  }

  function tick() {
    // A connection that went quiet (cable pulled, control desk asleep) counts as lost.
    if (socket && lastMessageAt > 0 && Date.now() - lastMessageAt > SILENCE_MS) socket.close();
    $("clock").textContent = dateLine();
    updateDurations();
    renderCards();
    updateBand();
    updateSoundButton();
  }

  function toggleFullscreen() {
    var button = $("fullscreen");
    if (document.fullscreenElement) document.exitFullscreen();
    else if (document.documentElement.requestFullscreen) document.documentElement.requestFullscreen();
    setTimeout(function () {
      var label = document.fullscreenElement ? "Vollbild beenden" : "Vollbild";
      button.title = label;
      button.setAttribute("aria-label", label);
    }, 200);
  }

  $("sound").addEventListener("click", enableSound);
  $("fullscreen").addEventListener("click", toggleFullscreen);
  window.addEventListener("resize", refitSoon);
  // Measured again once the page's own font has arrived: the fallback is narrower.
  if (document.fonts) document.fonts.addEventListener("loadingdone", refitSoon);
  try { if (sessionStorage.getItem(SOUND_FLAG) === "1" && audio) audio.resume(); } catch (e) { /* private mode */ }
  if (audio) audio.onstatechange = updateSoundButton;
  tick();
  setInterval(tick, 1000);
  connect();
})();
