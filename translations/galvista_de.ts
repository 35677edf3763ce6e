<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de">
<context>
    <name>galvista::AboutPage</name>
    <message>
        <source>Designed and Developed by</source>
        <translation>Entworfen und entwickelt von</translation>
    </message>
    <message>
        <source>Press F1 for Help</source>
        <translation>Hilfe mit F1</translation>
    </message>
    <message>
        <source>Visit the %1 website:</source>
        <translation>Besuchen Sie die Website von %1:</translation>
    </message>
    <message>
        <source>&amp;Ok</source>
        <translation>&amp;OK</translation>
    </message>
</context>
<context>
    <name>galvista::ColorPage</name>
    <message>
        <source>Complete step 4 by selecting the desired html colors for your web pages</source>
        <translation>Schließen Sie Schritt 4 ab, indem Sie die gewünschten HTML-Farben Ihrer Webseiten wählen</translation>
    </message>
    <message>
        <source>Fo&amp;reground Color</source>
        <translation>&amp;Vordergrundfarbe</translation>
    </message>
    <message>
        <source>Bac&amp;kground Color</source>
        <translation>&amp;Hintergrundfarbe</translation>
    </message>
    <message>
        <source>&amp;Link Color</source>
        <translation>&amp;Linkfarbe</translation>
    </message>
    <message>
        <source>&amp;VLink Color</source>
        <translation>Be&amp;suchte Links</translation>
    </message>
    <message>
        <source>&amp;Hover Color</source>
        <translation>&amp;Mouseover-Farbe</translation>
    </message>
    <message>
        <source>Text</source>
        <translation>Text</translation>
    </message>
    <message>
        <source>Hyper Link</source>
        <translation>Hyperlink</translation>
    </message>
    <message>
        <source>Visited Link</source>
        <translation>Besuchter Link</translation>
    </message>
    <message>
        <source>Hover Over Link</source>
        <translation>Maus über Link</translation>
    </message>
    <message>
        <source>The colour could not be chosen: %1</source>
        <translation>Die Farbe konnte nicht gewählt werden: %1</translation>
    </message>
</context>
<context>
    <name>galvista::ContextHelp</name>
    <message>
        <source>No help topic is associated with this item.</source>
        <translation>Zu diesem Element gibt es kein Hilfethema.</translation>
    </message>
    <message>
        <source>Galvista Help</source>
        <translation>Galvista-Hilfe</translation>
    </message>
    <message>
        <source>Help</source>
        <translation>Hilfe</translation>
    </message>
    <message>
        <source>&amp;What&apos;s This?</source>
        <translation>&amp;Direkthilfe</translation>
    </message>
    <message>
        <source>The help file has no topic for this place.</source>
        <translation>Die Hilfedatei hat kein Thema für diese Stelle.</translation>
    </message>
</context>
<context>
    <name>galvista::Form1</name>
    <message numerus="yes">
        <source>Stopped: %1 of %n thumbnail(s) have been written.</source>
        <translation>
            <numerusform>Angehalten: %1 von %n Miniaturbild wurde geschrieben.</numerusform>
            <numerusform>Angehalten: %1 von %n Miniaturbildern wurden geschrieben.</numerusform>
        </translation>
    </message>
    <message>
        <source>File(s) have been writen.</source>
        <translation>Die Dateien wurden geschrieben.</translation>
    </message>
    <message numerus="yes">
        <source>%n file(s) could not be written.</source>
        <translation>
            <numerusform>%n Datei konnte nicht geschrieben werden.</numerusform>
            <numerusform>%n Dateien konnten nicht geschrieben werden.</numerusform>
        </translation>
    </message>
    <message>
        <source>No thumbnail was written.</source>
        <translation>Es wurde kein Miniaturbild geschrieben.</translation>
    </message>
    <message>
        <source>The others have been written.</source>
        <translation>Die übrigen wurden geschrieben.</translation>
    </message>
    <message>
        <source>&amp;Exit</source>
        <translation>&amp;Beenden</translation>
    </message>
    <message>
        <source>&lt;&lt; &amp;Back</source>
        <translation>&lt;&lt; &amp;Zurück</translation>
    </message>
    <message>
        <source>&amp;Next &gt;&gt;</source>
        <translation>&amp;Weiter &gt;&gt;</translation>
    </message>
    <message>
        <source>&amp;Finish</source>
        <translation>&amp;Fertig</translation>
    </message>
    <message>
        <source>&amp;About</source>
        <translation>&amp;Über</translation>
    </message>
    <message>
        <source>Back</source>
        <translation>Zurück</translation>
    </message>
    <message>
        <source>Next</source>
        <translation>Weiter</translation>
    </message>
    <message>
        <source>Step 1 of 4</source>
        <translation>Schritt 1 von 4</translation>
    </message>
    <message>
        <source>Select directory containing images</source>
        <translation>Ordner mit den Bildern wählen</translation>
    </message>
    <message>
        <source>Step 2 of 4</source>
        <translation>Schritt 2 von 4</translation>
    </message>
    <message>
        <source>Edit thumbnail properties</source>
        <translation>Miniaturbilder einstellen</translation>
    </message>
    <message>
        <source>Step 3 of 4</source>
        <translation>Schritt 3 von 4</translation>
    </message>
    <message>
        <source>Edit HTML table properties</source>
        <translation>HTML-Tabellen einstellen</translation>
    </message>
    <message>
        <source>Step 4 of 4</source>
        <translation>Schritt 4 von 4</translation>
    </message>
    <message>
        <source>Select HMTL colors</source>
        <translation>HTML-Farben wählen</translation>
    </message>
    <message>
        <source>All steps complete</source>
        <translation>Alle Schritte erledigt</translation>
    </message>
    <message>
        <source>Ready to read/write image(s)</source>
        <translation>Bereit, die Bilder zu lesen und zu schreiben</translation>
    </message>
    <message>
        <source>&amp;Stop</source>
        <translation>&amp;Stopp</translation>
    </message>
    <message>
        <source>&amp;Restart</source>
        <translation>&amp;Neustart</translation>
    </message>
    <message>
        <source>Step 1 of 2</source>
        <translation>Schritt 1 von 2</translation>
    </message>
    <message>
        <source>Step 2 of 2</source>
        <translation>Schritt 2 von 2</translation>
    </message>
</context>
<context>
    <name>galvista::HelpFile</name>
    <message>
        <source>Cannot find the help file %1. Reinstall the program to get its help back.</source>
        <translation>Die Hilfedatei %1 wurde nicht gefunden. Installieren Sie das Programm neu, um die Hilfe zurückzubekommen.</translation>
    </message>
    <message>
        <source>The help file %1 cannot be read.</source>
        <translation>Die Hilfedatei %1 kann nicht gelesen werden.</translation>
    </message>
</context>
<context>
    <name>galvista::HelpWindow</name>
    <message>
        <source>Topics</source>
        <translation>Themen</translation>
    </message>
    <message>
        <source>Contents</source>
        <translation>Inhalt</translation>
    </message>
</context>
<context>
    <name>galvista::ProductInfo</name>
    <message>
        <source>Freeware - publish your pictures on the web</source>
        <translation>Freeware - Bilder im Web veröffentlichen</translation>
    </message>
    <message>
        <source>Free software, given away with no warranty</source>
        <translation>Freie Software, ohne jede Gewährleistung weitergegeben</translation>
    </message>
</context>
<context>
    <name>galvista::RunPage</name>
    <message>
        <source>Not written</source>
        <translation>Nicht geschrieben</translation>
    </message>
    <message>
        <source>&amp;Open Gallery</source>
        <translation>Galerie ö&amp;ffnen</translation>
    </message>
    <message>
        <source>Working...</source>
        <translation>In Arbeit...</translation>
    </message>
    <message>
        <source>&amp;Open Folder</source>
        <translation>Ordner ö&amp;ffnen</translation>
    </message>
    <message>
        <source>Written to: %1</source>
        <translation>Geschrieben nach: %1</translation>
    </message>
    <message>
        <source>Select FINISH to write file(s).</source>
        <translation>Wählen Sie FERTIG, um die Dateien zu schreiben.</translation>
    </message>
    <message>
        <source>Galvista has finished collecting properties to create HTML document(s).</source>
        <translation>Galvista hat alle Einstellungen für die HTML-Dokumente beisammen.</translation>
    </message>
    <message>
        <source>Please wait ...</source>
        <translation>Bitte warten ...</translation>
    </message>
    <message>
        <source>Reading/Creating images.</source>
        <translation>Bilder werden gelesen und erstellt.</translation>
    </message>
    <message>
        <source>Stopping after the pictures in progress...</source>
        <translation>Halte nach den begonnenen Bildern an...</translation>
    </message>
    <message>
        <source>Select &quot;Restart&quot; to begin a new session.</source>
        <translation>Wählen Sie „Neustart“, um eine neue Sitzung zu beginnen.</translation>
    </message>
</context>
<context>
    <name>galvista::RunTypes</name>
    <message>
        <source>Processing images...     (%1 of %2)</source>
        <translation>Bilder werden bearbeitet...     (%1 von %2)</translation>
    </message>
    <message>
        <source>Writing HMTL Document(s)...     (%1 of %2)</source>
        <translation>HTML-Dokumente werden geschrieben...     (%1 von %2)</translation>
    </message>
</context>
<context>
    <name>galvista::SelectionPage</name>
    <message>
        <source>Folder containing the desired images.</source>
        <translation>Ordner mit den gewünschten Bildern.</translation>
    </message>
    <message>
        <source>&amp;Browse</source>
        <translation>&amp;Ordner</translation>
    </message>
    <message>
        <source>Unselected</source>
        <translation>Nicht ausgewählt</translation>
    </message>
    <message>
        <source>Selected</source>
        <translation>Ausgewählt</translation>
    </message>
    <message>
        <source>Add selected</source>
        <translation>Markierte hinzufügen</translation>
    </message>
    <message>
        <source>Add all</source>
        <translation>Alle hinzufügen</translation>
    </message>
    <message>
        <source>Remove selected</source>
        <translation>Markierte entfernen</translation>
    </message>
    <message>
        <source>Remove all</source>
        <translation>Alle entfernen</translation>
    </message>
    <message>
        <source>Prefix</source>
        <translation>Präfix</translation>
    </message>
    <message>
        <source>Start</source>
        <translation>Start</translation>
    </message>
    <message>
        <source>Apply</source>
        <translation>Ändern</translation>
    </message>
    <message>
        <source>Create HTML</source>
        <translation>HTML erstellen</translation>
    </message>
    <message>
        <source>Preview</source>
        <translation>Vorschau</translation>
    </message>
    <message>
        <source>Unselected - (%1) images</source>
        <translation>Nicht ausgewählt - (%1) Bilder</translation>
    </message>
    <message>
        <source>Selected - (%1) images</source>
        <translation>Ausgewählt - (%1) Bilder</translation>
    </message>
    <message>
        <source>Select Image Folder</source>
        <translation>Bilderordner wählen</translation>
    </message>
    <message>
        <source>The folder &quot;%1&quot; does not exist.</source>
        <translation>Der Ordner „%1“ existiert nicht.</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is not a folder.</source>
        <translation>„%1“ ist kein Ordner.</translation>
    </message>
    <message>
        <source>The folder &quot;%1&quot; cannot be read: access is denied.</source>
        <translation>Der Ordner „%1“ kann nicht gelesen werden: Der Zugriff wird verweigert.</translation>
    </message>
    <message>
        <source>Finished</source>
        <translation>Fertig</translation>
    </message>
    <message numerus="yes">
        <source>Finished: %1 of %n file(s) renamed. These kept their names (the new name was taken or refused):</source>
        <translation>
            <numerusform>Fertig: %1 von %n Datei umbenannt. Diese behielten ihren Namen (der neue Name war vergeben oder wurde abgelehnt):</numerusform>
            <numerusform>Fertig: %1 von %n Dateien umbenannt. Diese behielten ihren Namen (der neue Name war vergeben oder wurde abgelehnt):</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>... and %n more.</source>
        <translation>
            <numerusform>... und %n weitere.</numerusform>
            <numerusform>... und %n weitere.</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>galvista::TablePage</name>
    <message>
        <source>Rows (Y)</source>
        <translation>Zeilen (Y)</translation>
    </message>
    <message>
        <source>Columns (X)</source>
        <translation>Spalten (X)</translation>
    </message>
    <message>
        <source>Border Size</source>
        <translation>Rahmenbreite</translation>
    </message>
    <message>
        <source>Cell Padding</source>
        <translation>Innenabstand</translation>
    </message>
    <message>
        <source>Cell Spacing</source>
        <translation>Zellabstand</translation>
    </message>
    <message>
        <source>Complete step 3 by editing the table properties for the html code. You have control over the number of display pages and table appearance.</source>
        <translation>Schließen Sie Schritt 3 ab, indem Sie die Tabellen des HTML-Codes einstellen. Sie bestimmen die Zahl der Seiten und das Aussehen der Tabellen.</translation>
    </message>
    <message>
        <source>Images</source>
        <translation>Bilder</translation>
    </message>
    <message>
        <source>html Pages</source>
        <translation>HTML-Seiten</translation>
    </message>
</context>
<context>
    <name>galvista::ThumbnailPage</name>
    <message>
        <source>Complete step 2 by editing the thumbnail properties. You have control over the size and quality of the images.</source>
        <translation>Schließen Sie Schritt 2 ab, indem Sie die Miniaturbilder einstellen. Sie bestimmen Größe und Qualität der Bilder.</translation>
    </message>
    <message>
        <source>Max Width</source>
        <translation>Max. Breite</translation>
    </message>
    <message>
        <source>Max Height</source>
        <translation>Max. Höhe</translation>
    </message>
    <message>
        <source>Quality</source>
        <translation>Qualität</translation>
    </message>
    <message>
        <source>Prefix</source>
        <translation>Präfix</translation>
    </message>
    <message>
        <source>The prefix &quot;%1&quot; cannot begin a file name: a file name cannot hold &quot;/&quot;.</source>
        <translation>Das Präfix „%1“ kann keinen Dateinamen beginnen: Ein Dateiname kann kein „/“ enthalten.</translation>
    </message>
    <message>
        <source>With the prefix &quot;%1&quot;, a thumbnail&apos;s file name would be longer than this folder allows.</source>
        <translation>Mit dem Präfix „%1“ wäre der Dateiname eines Miniaturbilds länger, als dieser Ordner erlaubt.</translation>
    </message>
    <message>
        <source>This folder does not accept file names beginning with the prefix &quot;%1&quot;.</source>
        <translation>Dieser Ordner nimmt keine Dateinamen an, die mit dem Präfix „%1“ beginnen.</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is kept.</source>
        <translation>„%1“ bleibt.</translation>
    </message>
</context>
</TS>
