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
    <message>
        <source>The website</source>
        <translation>Die Website</translation>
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
    <name>galvista::FailureText</name>
    <message>
        <source>%1-bit JPEG pictures are not supported</source>
        <translation>JPEG-Bilder mit %1 Bit werden nicht unterstützt</translation>
    </message>
    <message>
        <source>not a JPEG picture</source>
        <translation>kein JPEG-Bild</translation>
    </message>
    <message>
        <source>this kind of JPEG picture is not supported</source>
        <translation>diese Art JPEG-Bild wird nicht unterstützt</translation>
    </message>
    <message>
        <source>the file is damaged or cut short</source>
        <translation>die Datei ist beschädigt oder abgeschnitten</translation>
    </message>
    <message>
        <source>the picture is damaged</source>
        <translation>das Bild ist beschädigt</translation>
    </message>
    <message>
        <source>the picture is too large</source>
        <translation>das Bild ist zu groß</translation>
    </message>
    <message>
        <source>not a %1 picture</source>
        <translation>kein %1-Bild</translation>
    </message>
    <message>
        <source>not a JPEG, GIF or BMP picture</source>
        <translation>kein JPEG-, GIF- oder BMP-Bild</translation>
    </message>
    <message>
        <source>the picture is damaged or of a kind that is not supported</source>
        <translation>das Bild ist beschädigt oder von einer Art, die nicht unterstützt wird</translation>
    </message>
    <message>
        <source>the file is no longer in the folder</source>
        <translation>die Datei ist nicht mehr im Ordner</translation>
    </message>
    <message>
        <source>not a picture file (a folder or a device)</source>
        <translation>keine Bilddatei (ein Ordner oder ein Gerät)</translation>
    </message>
    <message>
        <source>not a picture file (%1)</source>
        <translation>keine Bilddatei (%1)</translation>
    </message>
    <message>
        <source>picture too large %1</source>
        <translation>Bild zu groß %1</translation>
    </message>
    <message>
        <source>picture too narrow for a thumbnail %1</source>
        <translation>Bild zu schmal für ein Miniaturbild %1</translation>
    </message>
    <message>
        <source>the file is empty</source>
        <translation>die Datei ist leer</translation>
    </message>
    <message>
        <source>changed while it was read</source>
        <translation>wurde beim Lesen verändert</translation>
    </message>
    <message>
        <source>needs about %1 MiB of memory, more than the %2 MiB allowed for one picture; raise the memory budget or publish a smaller copy of it</source>
        <translation>braucht etwa %1 MiB Speicher, mehr als die %2 MiB, die ein Bild haben darf; erhöhen Sie das Speicherbudget oder veröffentlichen Sie eine kleinere Kopie</translation>
    </message>
    <message>
        <source>the file is %1 MiB, more than the %2 MiB of memory allowed for one picture; raise the memory budget or publish a smaller copy of it</source>
        <translation>die Datei hat %1 MiB, mehr als die %2 MiB Speicher, die ein Bild haben darf; erhöhen Sie das Speicherbudget oder veröffentlichen Sie eine kleinere Kopie</translation>
    </message>
    <message>
        <source>a multi-scan JPEG of %1 needs %2 MiB to decode, more than the %3 MiB allowed; saved as a baseline (not progressive) JPEG it can be published</source>
        <translation>ein JPEG mit mehreren Scans von %1 braucht zum Dekodieren %2 MiB, mehr als die erlaubten %3 MiB; als Baseline-JPEG (nicht progressiv) gespeichert, kann es veröffentlicht werden</translation>
    </message>
    <message>
        <source>%1 already exists and is not a thumbnail made by Galvista; rename it or choose another prefix</source>
        <translation>%1 gibt es schon, und es ist kein Miniaturbild von Galvista; benennen Sie es um oder wählen Sie ein anderes Präfix</translation>
    </message>
    <message>
        <source>its thumbnail %1 is one of the pictures being published and is not written over</source>
        <translation>sein Miniaturbild %1 ist eines der Bilder, die veröffentlicht werden, und wird nicht überschrieben</translation>
    </message>
    <message>
        <source>another run is publishing this folder; try again when it has finished</source>
        <translation>ein anderer Lauf veröffentlicht gerade diesen Ordner; versuchen Sie es erneut, wenn er fertig ist</translation>
    </message>
    <message>
        <source>not a file name of the folder</source>
        <translation>kein Dateiname des Ordners</translation>
    </message>
    <message>
        <source>corrupt data in a later scan; the thumbnail may show it</source>
        <translation>beschädigte Daten in einem späteren Scan; das Miniaturbild kann sie zeigen</translation>
    </message>
    <message>
        <source>not enough memory</source>
        <translation>nicht genug Speicher</translation>
    </message>
    <message>
        <source>the disk is full</source>
        <translation>der Datenträger ist voll</translation>
    </message>
    <message>
        <source>the folder is on a disk that cannot be written to</source>
        <translation>der Ordner liegt auf einem Datenträger, der nicht beschrieben werden kann</translation>
    </message>
    <message>
        <source>no permission to open the folder</source>
        <translation>keine Berechtigung, den Ordner zu öffnen</translation>
    </message>
    <message>
        <source>no permission to write in the folder</source>
        <translation>keine Berechtigung, in den Ordner zu schreiben</translation>
    </message>
    <message>
        <source>the disk reported an error</source>
        <translation>der Datenträger meldete einen Fehler</translation>
    </message>
    <message>
        <source>could not be read</source>
        <translation>konnte nicht gelesen werden</translation>
    </message>
    <message>
        <source>could not be written</source>
        <translation>konnte nicht geschrieben werden</translation>
    </message>
</context>
<context>
    <name>galvista::Form1</name>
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
        <translation>Alles erledigt</translation>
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
    <message>
        <source>&amp;Close</source>
        <translation>&amp;Schließen</translation>
    </message>
</context>
<context>
    <name>galvista::Opener</name>
    <message>
        <source>%1 could not be opened: %2.

To open it by hand, copy this:
%3</source>
        <translation>%1 konnte nicht geöffnet werden: %2.

Zum Öffnen von Hand kopieren Sie dies:
%3</translation>
    </message>
    <message>
        <source>the address was not understood</source>
        <translation>die Adresse wurde nicht verstanden</translation>
    </message>
    <message>
        <source>it does not exist</source>
        <translation>nicht vorhanden</translation>
    </message>
    <message>
        <source>no program to open it is installed</source>
        <translation>kein passendes Programm zum Öffnen installiert</translation>
    </message>
    <message>
        <source>the program that should open it failed to start</source>
        <translation>das Programm zum Öffnen startete nicht</translation>
    </message>
    <message>
        <source>the opener ended with status %1</source>
        <translation>das Öffnen endete mit dem Status %1</translation>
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
    <message>
        <source>License GPL-3.0-or-later: GNU GPL version 3 or later &lt;https://gnu.org/licenses/gpl.html&gt;.
This is free software: you are free to change and redistribute it.
There is NO WARRANTY, to the extent permitted by law.
</source>
        <translation>Lizenz GPL-3.0-or-later: GNU GPL Version 3 oder neuer &lt;https://gnu.org/licenses/gpl.html&gt;.
Dies ist freie Software: Sie dürfen sie ändern und weitergeben.
Es gibt KEINE GARANTIE, soweit gesetzlich zulässig.
</translation>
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
        <translation>„Neustart“ beginnt eine neue Sitzung.</translation>
    </message>
    <message>
        <source>The gallery</source>
        <translation>Die Galerie</translation>
    </message>
    <message>
        <source>The folder</source>
        <translation>Der Ordner</translation>
    </message>
    <message>
        <source>Finishing the pages…</source>
        <translation>Die Seiten werden fertiggestellt…</translation>
    </message>
</context>
<context>
    <name>galvista::RunProgress</name>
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
    <name>galvista::RunReport</name>
    <message>
        <source>%1 thumbnail(s) written, %2 already up to date</source>
        <translation>%1 Miniaturbild(er) geschrieben, %2 schon aktuell</translation>
    </message>
    <message>
        <source>; 1 page written</source>
        <translation>; 1 Seite geschrieben</translation>
    </message>
    <message>
        <source>; %1 pages written</source>
        <translation>; %1 Seiten geschrieben</translation>
    </message>
    <message>
        <source>, %1 unchanged</source>
        <translation>, %1 unverändert</translation>
    </message>
    <message>
        <source>, %1 removed</source>
        <translation>, %1 entfernt</translation>
    </message>
    <message>
        <source>; %1 unused thumbnail(s) removed</source>
        <translation>; %1 unbenutzte(s) Miniaturbild(er) entfernt</translation>
    </message>
    <message>
        <source>Nothing was written: %1</source>
        <translation>Es wurde nichts geschrieben: %1</translation>
    </message>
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
        <source>%n picture(s) could not be read.</source>
        <translation>
            <numerusform>%n Bild konnte nicht gelesen werden.</numerusform>
            <numerusform>%n Bilder konnten nicht gelesen werden.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n file(s) could not be written.</source>
        <translation>
            <numerusform>%n Datei konnte nicht geschrieben werden.</numerusform>
            <numerusform>%n Dateien konnten nicht geschrieben werden.</numerusform>
        </translation>
    </message>
    <message>
        <source>The others have been written.</source>
        <translation>Die übrigen wurden geschrieben.</translation>
    </message>
    <message>
        <source>No thumbnail was written.</source>
        <translation>Es wurde kein Miniaturbild geschrieben.</translation>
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
        <translation>HTML-Seiten</translation>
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
    <message>
        <source>Cannot show this picture: damaged or not supported</source>
        <translation>Bild kann nicht gezeigt werden: beschädigt oder nicht unterstützt</translation>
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
<context>
    <name>galvista::app</name>
    <message>
        <source>Starts the wizard that publishes a folder of pictures on the web: one JPEG thumbnail per picture and numbered HTML pages (Thumb001.html and on) that link the thumbnails to the pictures, written into the folder.</source>
        <translation>Startet den Assistenten, der einen Ordner mit Bildern im Web veröffentlicht: ein JPEG-Miniaturbild je Bild und nummerierte HTML-Seiten (Thumb001.html und folgende), die die Miniaturbilder mit den Bildern verknüpfen, in den Ordner geschrieben.</translation>
    </message>
    <message>
        <source>With FOLDER, the wizard starts with that folder&apos;s JPEG, GIF and BMP files listed, as if it had been chosen with Browse; a folder that cannot be read starts with empty lists and a message that says why.</source>
        <translation>Mit FOLDER startet der Assistent mit den JPEG-, GIF- und BMP-Dateien dieses Ordners in der Liste, als wäre er mit „Ordner“ gewählt worden; ein Ordner, der nicht gelesen werden kann, startet mit leeren Listen und einer Meldung, die den Grund nennt.</translation>
    </message>
    <message>
        <source>show this help and exit</source>
        <translation>diese Hilfe zeigen und beenden</translation>
    </message>
    <message>
        <source>show the version and exit</source>
        <translation>die Version zeigen und beenden</translation>
    </message>
    <message>
        <source>end of the options: the next argument is FOLDER</source>
        <translation>Ende der Optionen: das nächste Argument ist FOLDER</translation>
    </message>
    <message>
        <source>unknown option %1</source>
        <translation>unbekannte Option %1</translation>
    </message>
    <message>
        <source>one FOLDER at most (got %1)</source>
        <translation>höchstens ein FOLDER (erhalten: %1)</translation>
    </message>
    <message>
        <source>Usage: </source>
        <translation>Aufruf: </translation>
    </message>
    <message>
        <source>Options:</source>
        <translation>Optionen:</translation>
    </message>
    <message>
        <source>The command-line tool galvista-batch writes the same files without the window.</source>
        <translation>Das Befehlszeilenwerkzeug galvista-batch schreibt dieselben Dateien ohne das Fenster.</translation>
    </message>
    <message>
        <source>Try &apos;galvista --help&apos;.</source>
        <translation>Siehe &apos;galvista --help&apos;.</translation>
    </message>
    <message>
        <source>no display found (DISPLAY is not set): start it from a desktop session</source>
        <translation>keine Anzeige gefunden (DISPLAY ist nicht gesetzt): starten Sie es aus einer Desktop-Sitzung</translation>
    </message>
</context>
<context>
    <name>galvista::batch</name>
    <message>
        <source>Try &apos;galvista-batch --help&apos;.</source>
        <translation>Siehe &apos;galvista-batch --help&apos;.</translation>
    </message>
    <message>
        <source>--names-from &quot;%1&quot; cannot be read: %2</source>
        <translation>--names-from „%1“ kann nicht gelesen werden: %2</translation>
    </message>
    <message>
        <source>--names-from &quot;%1&quot; lists no NAME</source>
        <translation>--names-from „%1“ nennt keinen NAME</translation>
    </message>
    <message>
        <source>FOLDER &quot;%1&quot; is not a readable folder</source>
        <translation>FOLDER „%1“ ist kein lesbarer Ordner</translation>
    </message>
    <message>
        <source>NAME &quot;%1&quot; is a thumbnail of an earlier run, not a picture to publish</source>
        <translation>NAME „%1“ ist ein Miniaturbild eines früheren Laufs, kein Bild zum Veröffentlichen</translation>
    </message>
    <message>
        <source>NAME &quot;%1&quot; is not a picture of the folder</source>
        <translation>NAME „%1“ ist kein Bild des Ordners</translation>
    </message>
    <message>
        <source>%1: the name is not valid UTF-8; rename it to publish it</source>
        <translation>%1: der Name ist kein gültiges UTF-8; benennen Sie die Datei um, um sie zu veröffentlichen</translation>
    </message>
    <message>
        <source>%1 holds no pictures (%2)</source>
        <translation>%1 enthält keine Bilder (%2)</translation>
    </message>
    <message>
        <source>; %1 other file(s) left alone</source>
        <translation>; %1 andere Datei(en) unberührt gelassen</translation>
    </message>
    <message>
        <source>Stopped: </source>
        <translation>Angehalten: </translation>
    </message>
    <message>
        <source>%1 of %2 thumbnail(s) written, %3 already up to date</source>
        <translation>%1 von %2 Miniaturbild(ern) geschrieben, %3 schon aktuell</translation>
    </message>
    <message>
        <source>; no page written, the earlier pages left as they were</source>
        <translation>; keine Seite geschrieben, die früheren Seiten blieben, wie sie waren</translation>
    </message>
    <message>
        <source>; %1 page(s) written, %2 unchanged</source>
        <translation>; %1 Seite(n) geschrieben, %2 unverändert</translation>
    </message>
    <message>
        <source>, %1 page(s) of the earlier gallery removed</source>
        <translation>, %1 Seite(n) der früheren Galerie entfernt</translation>
    </message>
    <message>
        <source>, %1 unused thumbnail(s) removed</source>
        <translation>, %1 unbenutzte(s) Miniaturbild(er) entfernt</translation>
    </message>
    <message>
        <source>; %1 other file(s) of the folder left alone (not %2)</source>
        <translation>; %1 andere Datei(en) des Ordners unberührt gelassen (nicht %2)</translation>
    </message>
    <message>
        <source>%1 takes a whole number from %2 to %3 (got &quot;%4&quot;)</source>
        <translation>%1 nimmt eine ganze Zahl von %2 bis %3 (erhalten: „%4“)</translation>
    </message>
    <message>
        <source>%1 takes a colour #RRGGBB of six hexadecimal digits (got &quot;%2&quot;)</source>
        <translation>%1 nimmt eine Farbe #RRGGBB aus sechs Hexadezimalziffern (erhalten: „%2“)</translation>
    </message>
    <message>
        <source>--prefix takes %1 to %2 characters</source>
        <translation>--prefix nimmt %1 bis %2 Zeichen</translation>
    </message>
    <message>
        <source>--prefix must not contain &quot;/&quot;</source>
        <translation>--prefix darf kein „/“ enthalten</translation>
    </message>
    <message>
        <source>thumbnail width of a landscape picture (its height follows), %1-%2</source>
        <translation>Breite des Miniaturbilds eines Querformats (die Höhe folgt), %1-%2</translation>
    </message>
    <message>
        <source>thumbnail height of a portrait or square picture (its width follows), %1-%2</source>
        <translation>Höhe des Miniaturbilds eines Hoch- oder Quadratformats (die Breite folgt), %1-%2</translation>
    </message>
    <message>
        <source>JPEG quality of the thumbnails, %1-%2</source>
        <translation>JPEG-Qualität der Miniaturbilder, %1-%2</translation>
    </message>
    <message>
        <source>thumbnail file-name prefix, %1-%2 characters</source>
        <translation>Präfix der Dateinamen der Miniaturbilder, %1-%2 Zeichen</translation>
    </message>
    <message>
        <source>table rows per page, %1-%2</source>
        <translation>Tabellenzeilen je Seite, %1-%2</translation>
    </message>
    <message>
        <source>thumbnails per row, %1-%2</source>
        <translation>Miniaturbilder je Zeile, %1-%2</translation>
    </message>
    <message>
        <source>table border, %1-%2</source>
        <translation>Tabellenrahmen, %1-%2</translation>
    </message>
    <message>
        <source>cell padding, %1-%2</source>
        <translation>Innenabstand der Zellen, %1-%2</translation>
    </message>
    <message>
        <source>cell spacing, %1-%2</source>
        <translation>Abstand der Zellen, %1-%2</translation>
    </message>
    <message>
        <source>colour of the pages&apos; text</source>
        <translation>Farbe des Texts der Seiten</translation>
    </message>
    <message>
        <source>background colour of the pages</source>
        <translation>Hintergrundfarbe der Seiten</translation>
    </message>
    <message>
        <source>colour of a link</source>
        <translation>Farbe eines Links</translation>
    </message>
    <message>
        <source>colour of a visited link</source>
        <translation>Farbe eines besuchten Links</translation>
    </message>
    <message>
        <source>colour of a link under the mouse</source>
        <translation>Farbe eines Links unter der Maus</translation>
    </message>
    <message>
        <source>write the thumbnails only, no pages</source>
        <translation>nur die Miniaturbilder schreiben, keine Seiten</translation>
    </message>
    <message>
        <source>publish the NAMEs that FILE lists, one a line (- reads them from standard input), as well as those given as arguments</source>
        <translation>die NAMEn veröffentlichen, die FILE aufführt, einen je Zeile (- liest sie von der Standardeingabe), neben denen, die als Argumente gegeben sind</translation>
    </message>
    <message>
        <source>the names of --names-from each end with a NUL character, not a line end (as find -print0 writes them)</source>
        <translation>die Namen von --names-from enden je mit einem NUL-Zeichen, nicht mit einem Zeilenende (wie find -print0 sie schreibt)</translation>
    </message>
    <message>
        <source>worker threads, %1-%2</source>
        <translation>Arbeitsthreads, %1-%2</translation>
    </message>
    <message>
        <source>one per core</source>
        <translation>einer je Kern</translation>
    </message>
    <message>
        <source>memory the pictures in progress may take at once, as estimated from their headers, %1-%2; a picture that alone needs more is refused</source>
        <translation>Speicher, den die begonnenen Bilder zusammen belegen dürfen, aus ihren Köpfen geschätzt, %1-%2; ein Bild, das allein mehr braucht, wird abgelehnt</translation>
    </message>
    <message>
        <source>make every thumbnail and page again, even those up to date</source>
        <translation>jedes Miniaturbild und jede Seite neu erstellen, auch die aktuellen</translation>
    </message>
    <message>
        <source>keep the thumbnails (and copies in the folder web) made earlier that the new gallery does not show (their picture is gone or left out, or the prefix changed); a run that writes pages removes them otherwise</source>
        <translation>früher erstellte Miniaturbilder (und Kopien im Ordner web) behalten, die die neue Galerie nicht zeigt (ihr Bild ist fort oder ausgelassen, oder das Präfix hat sich geändert); sonst entfernt ein Lauf, der Seiten schreibt, sie</translation>
    </message>
    <message>
        <source>no progress line and no summary</source>
        <translation>keine Fortschrittszeile und keine Zusammenfassung</translation>
    </message>
    <message>
        <source>show this help and exit</source>
        <translation>diese Hilfe zeigen und beenden</translation>
    </message>
    <message>
        <source>show the version and exit</source>
        <translation>die Version zeigen und beenden</translation>
    </message>
    <message>
        <source>Writes a JPEG thumbnail of every picture of FOLDER (or of the NAMEs given) and, unless --no-html, the gallery pages Thumb001.html and on, into FOLDER.</source>
        <translation>Schreibt ein JPEG-Miniaturbild jedes Bildes von FOLDER (oder der gegebenen NAMEn) und, außer mit --no-html, die Galerieseiten Thumb001.html und folgende in FOLDER.</translation>
    </message>
    <message>
        <source>FOLDER&apos;s pictures are its *.jpg, *.gif and *.bmp files (case ignored), or those of --formats. A NAME is a file name of FOLDER, with or without FOLDER&apos;s path in front (so FOLDER/*.jpg works); other files of FOLDER are counted in the summary and left alone.</source>
        <translation>Die Bilder von FOLDER sind seine Dateien *.jpg, *.gif und *.bmp (Groß- und Kleinschreibung egal), oder die von --formats. Ein NAME ist ein Dateiname in FOLDER, mit oder ohne den Pfad von FOLDER davor (so geht FOLDER/*.jpg); andere Dateien von FOLDER werden in der Zusammenfassung gezählt und nicht angerührt.</translation>
    </message>
    <message>
        <source>An option&apos;s value may follow it (--prefix tn_) or be joined to it with = (--prefix=tn_); a value that begins with -- must be joined. A short option&apos;s value may follow it (-j 2) or be joined to it (-j2), and short flags may be grouped (-q0). After --, every argument is FOLDER or a NAME, even one that begins with -.</source>
        <translation>Der Wert einer Option darf ihr folgen (--prefix tn_) oder mit = angehängt sein (--prefix=tn_); ein Wert, der mit -- beginnt, muss angehängt sein. Der Wert einer kurzen Option darf ihr folgen (-j 2) oder angehängt sein (-j2), und kurze Schalter lassen sich zusammenfassen (-q0). Nach -- ist jedes Argument FOLDER oder ein NAME, auch eines, das mit - beginnt.</translation>
    </message>
    <message>
        <source>A long list of NAMEs is best given with --names-from (find FOLDER -name &apos;*.jpg&apos; -print0 | galvista-batch --names-from - --null FOLDER): every run publishes exactly the pictures it is given and removes the pages of the gallery before it, so a list split over several runs (as xargs splits one) publishes only its last part.</source>
        <translation>Eine lange Liste von NAMEn gibt man am besten mit --names-from (find FOLDER -name &apos;*.jpg&apos; -print0 | galvista-batch --names-from - --null FOLDER): Jeder Lauf veröffentlicht genau die Bilder, die er bekommt, und entfernt die Seiten der Galerie vor ihm; eine auf mehrere Läufe verteilte Liste (wie xargs sie verteilt) veröffentlicht also nur ihren letzten Teil.</translation>
    </message>
    <message>
        <source>Ctrl-C (SIGINT), SIGTERM and SIGHUP stop the run as Stop in the wizard does: the pictures in progress are finished or dropped, no temporary file is left, and the gallery pages are not written (when the stop comes while they are being written, they are all written).</source>
        <translation>Strg-C (SIGINT), SIGTERM und SIGHUP halten den Lauf an wie Stopp im Assistenten: Die begonnenen Bilder werden fertig oder verworfen, keine temporäre Datei bleibt zurück, und die Galerieseiten werden nicht geschrieben (kommt der Halt, während sie geschrieben werden, werden alle geschrieben).</translation>
    </message>
    <message>
        <source>every thumbnail and page was written or was already up to date</source>
        <translation>jedes Miniaturbild und jede Seite wurde geschrieben oder war schon aktuell</translation>
    </message>
    <message>
        <source>a picture or a page failed (each is named on stderr with its reason), or FOLDER holds no pictures</source>
        <translation>ein Bild oder eine Seite schlug fehl (jedes wird mit seinem Grund auf stderr genannt), oder FOLDER enthält keine Bilder</translation>
    </message>
    <message>
        <source>a usage error: a bad option or value, or a FOLDER or NAME that is not there</source>
        <translation>ein Aufruffehler: eine falsche Option oder ein falscher Wert, oder ein FOLDER oder NAME, den es nicht gibt</translation>
    </message>
    <message>
        <source>stopped by SIGHUP, SIGINT (Ctrl-C) or SIGTERM, as Stop in the wizard: the pictures in progress were finished and no temporary file is left; the pages were not written, or all written when the stop came while they were</source>
        <translation>angehalten durch SIGHUP, SIGINT (Strg-C) oder SIGTERM, wie Stopp im Assistenten: Die begonnenen Bilder wurden fertig, und keine temporäre Datei bleibt zurück; die Seiten wurden nicht geschrieben, oder alle, wenn der Halt kam, während sie geschrieben wurden</translation>
    </message>
    <message>
        <source>unknown option %1</source>
        <translation>unbekannte Option %1</translation>
    </message>
    <message>
        <source>%1 needs a value</source>
        <translation>%1 braucht einen Wert</translation>
    </message>
    <message>
        <source>%1 needs a value, not the option &quot;%2&quot; (write %1=%2 to give that value)</source>
        <translation>%1 braucht einen Wert, nicht die Option „%2“ (schreiben Sie %1=%2, um diesen Wert zu geben)</translation>
    </message>
    <message>
        <source>%1 takes no value</source>
        <translation>%1 nimmt keinen Wert</translation>
    </message>
    <message>
        <source>FOLDER is missing</source>
        <translation>FOLDER fehlt</translation>
    </message>
    <message>
        <source>--null needs --names-from</source>
        <translation>--null braucht --names-from</translation>
    </message>
    <message>
        <source>Usage: </source>
        <translation>Aufruf: </translation>
    </message>
    <message>
        <source>Options (start values in brackets):</source>
        <translation>Optionen (Startwerte in Klammern):</translation>
    </message>
    <message>
        <source>end of the options</source>
        <translation>Ende der Optionen</translation>
    </message>
    <message>
        <source>Exit status:</source>
        <translation>Rückgabewert:</translation>
    </message>
    <message>
        <source>%1 takes name or date (got &quot;%2&quot;)</source>
        <translation>%1 nimmt name oder date (erhalten: „%2“)</translation>
    </message>
    <message>
        <source>%1 takes name or description (got &quot;%2&quot;)</source>
        <translation>%1 nimmt name oder description (erhalten: „%2“)</translation>
    </message>
    <message>
        <source>%1 takes formats from %2, joined by commas (got &quot;%3&quot;)</source>
        <translation>%1 nimmt Formate aus %2, durch Kommas verbunden (erhalten: „%3“)</translation>
    </message>
    <message>
        <source>%1 heic: this build of galvista-batch cannot read HEIC pictures (it was built without libheif)</source>
        <translation>%1 heic: dieser Build von galvista-batch kann keine HEIC-Bilder lesen (er wurde ohne libheif gebaut)</translation>
    </message>
    <message>
        <source>%1 is about the web copies: give --web-size too</source>
        <translation>%1 betrifft die Web-Kopien: geben Sie auch --web-size an</translation>
    </message>
    <message>
        <source>--formats heic needs --web-size: most browsers cannot show a HEIC picture, so the pages link a JPEG copy of it</source>
        <translation>--formats heic braucht --web-size: die meisten Browser können kein HEIC-Bild zeigen, daher verweisen die Seiten auf eine JPEG-Kopie davon</translation>
    </message>
    <message>
        <source>order of the pictures on the pages: by name, or by the time each was taken (EXIF DateTimeOriginal, else the file&apos;s modification time)</source>
        <translation>Reihenfolge der Bilder auf den Seiten: nach Namen oder nach Aufnahmezeit (EXIF DateTimeOriginal, sonst die Änderungszeit der Datei)</translation>
    </message>
    <message>
        <source>what the caption and ALT text of a thumbnail say: the file name, or the picture&apos;s own description (EXIF, XMP or IPTC) where it has one</source>
        <translation>was Bildunterschrift und ALT-Text eines Miniaturbilds sagen: der Dateiname, oder die eigene Beschreibung des Bildes (EXIF, XMP oder IPTC), wo es eine hat</translation>
    </message>
    <message>
        <source>let browsers load the thumbnails after a page&apos;s first row only as they are scrolled to</source>
        <translation>Browser laden die Miniaturbilder nach der ersten Zeile einer Seite erst, wenn zu ihnen gescrollt wird</translation>
    </message>
    <message>
        <source>write index.html too: the gallery&apos;s pages, each with its first thumbnail</source>
        <translation>auch index.html schreiben: die Seiten der Galerie, jede mit ihrem ersten Miniaturbild</translation>
    </message>
    <message>
        <source>the kinds of picture to publish (jpeg takes .jpe too, heic .heif too; heic needs --web-size, as most browsers cannot show it)</source>
        <translation>die zu veröffentlichenden Bildarten (jpeg nimmt auch .jpe, heic auch .heif; heic braucht --web-size, da die meisten Browser es nicht zeigen können)</translation>
    </message>
    <message>
        <source>link a JPEG copy at most N pixels on its longer side, in the folder web, instead of every picture larger than that, %1-%2</source>
        <translation>statt jedes Bildes, das größer ist, auf eine JPEG-Kopie von höchstens N Pixeln an der längeren Seite im Ordner web verweisen, %1-%2</translation>
    </message>
    <message>
        <source>off</source>
        <translation>aus</translation>
    </message>
    <message>
        <source>JPEG quality of the web copies, %1-%2</source>
        <translation>JPEG-Qualität der Web-Kopien, %1-%2</translation>
    </message>
    <message>
        <source>keep the pictures&apos; EXIF in their web copies, less orientation, GPS position and maker notes</source>
        <translation>das EXIF der Bilder in ihren Web-Kopien behalten, ohne Ausrichtung, GPS-Position und Herstellernotizen</translation>
    </message>
    <message>
        <source>a second thumbnail at twice the size, in the folder web, for screens with two device pixels to a pixel</source>
        <translation>ein zweites Miniaturbild in doppelter Größe im Ordner web, für Bildschirme mit zwei Gerätepixeln je Pixel</translation>
    </message>
    <message>
        <source>, %1 unused cop(ies) in web removed</source>
        <translation>, %1 unbenutzte Kopie(n) in web entfernt</translation>
    </message>
</context>
</TS>
